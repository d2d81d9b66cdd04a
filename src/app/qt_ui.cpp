/*
 * Implements the core's Ui with Qt dialogs parented to the owner widget, or for message boxes to
 * the active window. In an automated run each dialog is reported and answered without the
 * operator. Message and about boxes open and then accept themselves after a delay, while input and
 * file dialogs return the next automated answer without opening. Text crosses between the core's
 * UTF-8 strings and QString through ToQt and FromQt.
 */
#include "qt_ui.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>

#include "about_box.h"
#include "automation.h"
#include "waiting_clock.h"

namespace hvt::app {
namespace {

// Filter "Text(*.txt)|*.txt" as Qt writes it: "Text (*.txt)".
QString QtFilter(const std::string& filter) {
  // Only the part before the first bar is kept: "Text (*.txt)|*.txt" gives "Text (*.txt)", and a
  // filter with no bar passes whole.
  const auto bar = filter.find('|');
  return ToQt(bar == std::string::npos ? filter : filter.substr(0, bar));
}

QString WithDefaultExtension(QString path, const std::string& extension) {
  // An extension is added only when the chosen name has none: "log" with "txt" becomes "log.txt",
  // while "log.csv" stays as it is.
  if (!path.isEmpty() && !extension.empty() && QFileInfo(path).suffix().isEmpty()) {
    path += QLatin1Char('.') + ToQt(extension);
  }
  return path;
}

// In an automated run a box answers itself and says what it showed.
void ArmAutoAnswer(QDialog& dialog, const std::string& text) {
  if (!AutomatedRun()) return;
  ReportAutomated("box", text);
  // The timer has the dialog as its context, so it does not fire once the dialog is gone; accept
  // ends the exec that follows.
  QTimer::singleShot(AutoAnswerDelayMs(), &dialog, [&dialog] { dialog.accept(); });
}

}  // namespace

BoxAnswer QtUi::ShowBox(const std::string& caption, const std::string& text, BoxIcon icon,
                        BoxButtons buttons) {
  // The active window is preferred so the box appears over whichever window is in front.
  QWidget* parent = QApplication::activeWindow() ? QApplication::activeWindow() : owner_;
  QMessageBox box(parent);
  box.setWindowTitle(ToQt(caption));
  box.setText(ToQt(text));
  switch (icon) {
    case BoxIcon::Warning:
      box.setIcon(QMessageBox::Warning);
      break;
    case BoxIcon::Information:
      box.setIcon(QMessageBox::Information);
      break;
    case BoxIcon::Error:
      box.setIcon(QMessageBox::Critical);
      break;
    case BoxIcon::None:
      box.setIcon(QMessageBox::NoIcon);
      break;
  }
  box.setStandardButtons(buttons == BoxButtons::OkCancel ? QMessageBox::Ok | QMessageBox::Cancel
                                                         : QMessageBox::Ok);
  ArmAutoAnswer(box, text);
  const int answer = box.exec();
  // Any result other than Cancel counts as Ok; the automated accept gives Accepted, which also
  // reads as Ok.
  return answer == QMessageBox::Cancel ? BoxAnswer::Cancel : BoxAnswer::Ok;
}

std::optional<std::string> QtUi::InputBox(const std::string& caption, const std::string& prompt,
                                          const std::string& defaultText) {
  if (AutomatedRun()) {
    ReportAutomated("input", prompt);
    return NextAutomatedAnswer();
  }
  bool ok = false;
  const QString text = QInputDialog::getText(owner_, ToQt(caption), ToQt(prompt), QLineEdit::Normal,
                                             ToQt(defaultText), &ok);
  // A dismissed dialog gives nullopt, while an accepted empty text gives an empty string.
  if (!ok) return std::nullopt;
  return FromQt(text);
}

std::optional<std::string> QtUi::OpenFileDialog(const FileDialogRequest& request) {
  if (AutomatedRun()) {
    ReportAutomated("open", request.title);
    return NextAutomatedAnswer();
  }
  const QString path = QFileDialog::getOpenFileName(
      owner_, ToQt(request.title), ToQt(request.initialDir), QtFilter(request.filter));
  // An empty path means the dialog was cancelled.
  if (path.isEmpty()) return std::nullopt;
  return FromQt(QDir::toNativeSeparators(path));
}

std::optional<std::string> QtUi::SaveFileDialog(const FileDialogRequest& request) {
  if (AutomatedRun()) {
    ReportAutomated("save", request.title);
    return NextAutomatedAnswer();
  }
  QString start = ToQt(request.initialDir);
  // The suggested name joins the start folder with '/', and the chosen path is turned to native
  // separators before it is returned.
  if (!request.fileName.empty()) start += QLatin1Char('/') + ToQt(request.fileName);
  const QString path =
      QFileDialog::getSaveFileName(owner_, ToQt(request.title), start, QtFilter(request.filter),
                                   nullptr, QFileDialog::DontConfirmOverwrite);
  if (path.isEmpty()) return std::nullopt;
  return FromQt(QDir::toNativeSeparators(WithDefaultExtension(path, request.defaultExtension)));
}

void QtUi::ProcessMessages() {
  if (beforeProcess_) beforeProcess_();
  ProcessPaintingEvents();  // the operator's input waits until the handler is done
}

void QtUi::ShowAboutBox() {
  AboutBox box(owner_);
  ArmAutoAnswer(box, "About");
  box.exec();
}

}  // namespace hvt::app
