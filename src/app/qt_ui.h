// The core's Ui on Qt: message boxes, the input box, file dialogs and the event loop.
#pragma once

#include <QWidget>
#include <functional>

#include "platform/ui.h"

namespace hvt::app {

class QtUi : public Ui {
 public:
  explicit QtUi(QWidget* owner) : owner_(owner) {}

  BoxAnswer ShowBox(const std::string& caption, const std::string& text, BoxIcon icon,
                    BoxButtons buttons) override;
  std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                      const std::string& defaultText) override;
  std::optional<std::string> OpenFileDialog(const FileDialogRequest& request) override;
  std::optional<std::string> SaveFileDialog(const FileDialogRequest& request) override;
  void ProcessMessages() override;
  void ShowAboutBox() override;

  // Runs before pending messages are processed, so that they paint the form's new state.
  void SetBeforeProcessMessages(std::function<void()> hook) { beforeProcess_ = std::move(hook); }

 private:
  QWidget* owner_;
  std::function<void()> beforeProcess_;
};

// Text between the core (UTF-8) and Qt.
inline QString ToQt(const std::string& text) {
  return QString::fromUtf8(text);
}
inline std::string FromQt(const QString& text) {
  return text.toUtf8().toStdString();
}

}  // namespace hvt::app
