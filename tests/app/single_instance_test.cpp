// Real starts of the station: a second start raises the first, says so and ends; a lock
// that no live station answers for is taken over; a lock that cannot be used is reported.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace hvt::app {

class SingleInstanceTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void secondStartRaisesTheFirstAndEnds();
  void aStaleLockIsTakenOver_data();
  void aStaleLockIsTakenOver();
  void aLockThatIsAFolderIsReportedAsWhatItIs();
};

namespace {

// Waits up to ten seconds for the station to say it is up (its guard held, its window
// shown); what it wrote on the way comes back in `output`.
bool WaitUntilReady(QProcess& station, QByteArray& output) {
  for (int i = 0; i < 100 && !output.contains("[ready]"); ++i) {
    station.waitForReadyRead(100);
    output += station.readAllStandardError();
  }
  return output.contains("[ready]");
}

QProcessEnvironment StationEnvironment(const QTemporaryDir& temp) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("TMPDIR"), temp.path());
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), temp.path());
  // The data folder apart from the runtime folder, where the guard's socket is named
  // HVT-7000 too.
  QDir(temp.path()).mkdir(QStringLiteral("home"));
  environment.insert(QStringLiteral("HOME"), temp.filePath(QStringLiteral("home")));
  environment.insert(QStringLiteral("HVT7000_AUTO_ANSWER_MS"), QStringLiteral("50"));
  return environment;
}

}  // namespace

void SingleInstanceTest::aStaleLockIsTakenOver_data() {
  QTest::addColumn<QByteArray>("lockText");
  QTest::newRow("empty") << QByteArray();
  QTest::newRow("garbage") << QByteArray("\x01\xffnot a lock at all");
  QTest::newRow("another host") << QByteArray("1\nhvt7000\nsome-other-host\n");
  QTest::newRow("a dead process") << QByteArray("999999\nhvt7000\n") +
                                         QSysInfo::machineHostName().toUtf8() + "\n";
}

void SingleInstanceTest::aStaleLockIsTakenOver() {
  QFETCH(QByteArray, lockText);
  QTemporaryDir temp;
  QFile lock(temp.filePath(QStringLiteral("HVT-7000.lock")));
  QVERIFY(lock.open(QIODevice::WriteOnly));
  lock.write(lockText);
  lock.close();

  QProcess station;
  station.setProcessEnvironment(StationEnvironment(temp));
  station.start(QStringLiteral(HVT_APP_PROGRAM), {});
  QVERIFY(station.waitForStarted());
  QByteArray output;
  QVERIFY2(WaitUntilReady(station, output), output.constData());
  QVERIFY2(!output.contains("[box]"), output.constData());
  station.kill();
  station.waitForFinished();
}

void SingleInstanceTest::aLockThatIsAFolderIsReportedAsWhatItIs() {
  QTemporaryDir temp;
  QVERIFY(QDir(temp.path()).mkdir(QStringLiteral("HVT-7000.lock")));
  QProcess station;
  station.setProcessEnvironment(StationEnvironment(temp));
  station.start(QStringLiteral(HVT_APP_PROGRAM), {});
  QVERIFY(station.waitForFinished(10000));
  const QByteArray output = station.readAllStandardError();
  QVERIFY2(output.contains("[box] Cannot use the station lock "), output.constData());
  QVERIFY(!output.contains("already been opened"));
  QCOMPARE(station.exitCode(), 1);
}

void SingleInstanceTest::secondStartRaisesTheFirstAndEnds() {
  QTemporaryDir temp;
  const QProcessEnvironment environment = StationEnvironment(temp);

  QProcess first;
  first.setProcessEnvironment(environment);
  first.start(QStringLiteral(HVT_APP_PROGRAM), {});
  QVERIFY(first.waitForStarted());
  QByteArray firstOutput;
  QVERIFY2(WaitUntilReady(first, firstOutput), firstOutput.constData());

  QProcess second;
  second.setProcessEnvironment(environment);
  second.start(QStringLiteral(HVT_APP_PROGRAM), {});
  QVERIFY(second.waitForFinished(10000));
  QCOMPARE(second.exitStatus(), QProcess::NormalExit);
  QCOMPARE(second.exitCode(), 0);
  QVERIFY(second.readAllStandardError().contains("[box] '' HVT-7000 '' has already been opened!"));

  QVERIFY(first.state() == QProcess::Running);
  QTRY_VERIFY_WITH_TIMEOUT((firstOutput += first.readAllStandardError()).contains("[raise]"), 5000);
  first.kill();
  first.waitForFinished();
}

}  // namespace hvt::app

QTEST_GUILESS_MAIN(hvt::app::SingleInstanceTest)
#include "single_instance_test.moc"
