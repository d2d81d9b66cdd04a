// A scripted user: records every box shown and answers from a queue.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace hvt::testing {

struct ShownBox {
  std::string caption;
  std::string text;
  BoxIcon icon;
  BoxButtons buttons;
};

class FakeUi : public Ui {
 public:
  BoxAnswer ShowBox(const std::string& caption, const std::string& text, BoxIcon icon,
                    BoxButtons buttons) override {
    boxes.push_back({caption, text, icon, buttons});
    if (openBoxes > 0) boxesOverOthers.push_back(text);
    if (whileOpen) {
      // What happens while the box waits for its answer (the run goes on meanwhile).
      ++openBoxes;
      auto events = std::move(whileOpen);
      whileOpen = nullptr;
      events();
      --openBoxes;
    }
    if (buttons == BoxButtons::Ok || boxAnswers.empty()) return BoxAnswer::Ok;
    BoxAnswer answer = boxAnswers.front();
    boxAnswers.pop_front();
    return answer;
  }
  std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                      const std::string&) override {
    inputPrompts.push_back(caption + "|" + prompt);
    return Next(inputAnswers);
  }
  std::optional<std::string> OpenFileDialog(const FileDialogRequest& request) override {
    dialogs.push_back(request);
    return Next(fileAnswers);
  }
  std::optional<std::string> SaveFileDialog(const FileDialogRequest& request) override {
    dialogs.push_back(request);
    return Next(fileAnswers);
  }
  void ProcessMessages() override { ++processMessagesCalls; }
  void ShowAboutBox() override { ++aboutBoxes; }

  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& box : boxes) texts.push_back(box.text);
    return texts;
  }

  std::deque<BoxAnswer> boxAnswers;          // for OK/Cancel boxes; OK when empty
  std::function<void()> whileOpen;           // runs once, while the next box waits
  std::vector<std::string> boxesOverOthers;  // texts of boxes opened on top of another
  int openBoxes = 0;
  std::deque<std::optional<std::string>> inputAnswers;
  std::deque<std::optional<std::string>> fileAnswers;
  std::vector<ShownBox> boxes;
  std::vector<std::string> inputPrompts;
  std::vector<FileDialogRequest> dialogs;
  int processMessagesCalls = 0;
  int aboutBoxes = 0;

 private:
  static std::optional<std::string> Next(std::deque<std::optional<std::string>>& answers) {
    if (answers.empty()) return std::nullopt;
    auto answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

}  // namespace hvt::testing
