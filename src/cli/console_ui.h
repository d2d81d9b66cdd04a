// The station's user interface on a console: every box says its text on the error
// stream and answers Ok; there are no dialogs to open. Progress goes to a hook.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace hvt::cli {

class ConsoleUi : public Ui {
 public:
  explicit ConsoleUi(std::ostream& messages) : messages_(messages) {}

  BoxAnswer ShowBox(const std::string& caption, const std::string& text, BoxIcon icon,
                    BoxButtons buttons) override;
  std::optional<std::string> InputBox(const std::string&, const std::string&,
                                      const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> OpenFileDialog(const FileDialogRequest&) override {
    return std::nullopt;
  }
  std::optional<std::string> SaveFileDialog(const FileDialogRequest&) override {
    return std::nullopt;
  }
  void ProcessMessages() override {}
  void ShowAboutBox() override {}

  // Every text shown, in order.
  const std::vector<std::string>& Shown() const { return shown_; }

 private:
  std::ostream& messages_;
  std::vector<std::string> shown_;
};

}  // namespace hvt::cli
