// Two real starts of the station: the second raises the first, says so and ends.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace hvt::app {

class SingleInstanceTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void secondStartRaisesTheFirstAndEnds();
};

void SingleInstanceTest::secondStartRaisesTheFirstAndEnds() {
  QTemporaryDir temp;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("TMPDIR"), temp.path());
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), temp.path());
  environment.insert(QStringLiteral("HOME"), temp.path());
  environment.insert(QStringLiteral("HVT7000_AUTO_ANSWER_MS"), QStringLiteral("50"));

  QProcess first;
  first.setProcessEnvironment(environment);
  first.start(QStringLiteral(HVT_APP_PROGRAM), {});
  QVERIFY(first.waitForStarted());
  // The first instance holds the guard once its data folders exist.
  for (int i = 0;
       i < 500 && !QFile::exists(temp.filePath(QStringLiteral("HVT-7000/TestMeasureResult")));
       ++i) {
    QThread::msleep(10);
  }
  QThread::msleep(200);

  QProcess second;
  second.setProcessEnvironment(environment);
  second.start(QStringLiteral(HVT_APP_PROGRAM), {});
  QVERIFY(second.waitForFinished(10000));
  QCOMPARE(second.exitStatus(), QProcess::NormalExit);
  QCOMPARE(second.exitCode(), 0);
  QVERIFY(second.readAllStandardError().contains("[box] '' HVT-7000 '' has already been opened!"));

  QVERIFY(first.state() == QProcess::Running);
  QByteArray firstOutput;
  QTRY_VERIFY_WITH_TIMEOUT((firstOutput += first.readAllStandardError()).contains("[raise]"), 5000);
  first.kill();
  first.waitForFinished();
}

}  // namespace hvt::app

QTEST_GUILESS_MAIN(hvt::app::SingleInstanceTest)
#include "single_instance_test.moc"
