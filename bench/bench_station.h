// What the benchmarks need of a station without a window: a user interface that answers
// every box with Ok and opens no dialog.
#pragma once

#include "platform/ui.h"

namespace hvt::bench {

class NoUi : public Ui {
 public:
  BoxAnswer ShowBox(const std::string&, const std::string&, BoxIcon, BoxButtons) override {
    return BoxAnswer::Ok;
  }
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
};

}  // namespace hvt::bench
