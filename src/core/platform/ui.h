// What the core asks of the user interface: modal boxes, the input box, the file dialogs
// and letting pending window messages run once. The window implements it with Qt; tests
// use a script of answers.
#pragma once

#include <optional>
#include <string>

namespace hvt {

enum class BoxIcon { None, Warning, Information, Error };
enum class BoxButtons { Ok, OkCancel };
enum class BoxAnswer { Ok, Cancel };

struct FileDialogRequest {
  std::string title;
  std::string initialDir;
  std::string fileName;
  std::string filter;            // "Text(*.txt)|*.txt"
  std::string defaultExtension;  // "txt"
};

class Ui {
 public:
  virtual ~Ui() = default;

  // A modal message box; the answer is Ok for a box with only an OK button.
  virtual BoxAnswer ShowBox(const std::string& caption, const std::string& text, BoxIcon icon,
                            BoxButtons buttons) = 0;
  // The input box; empty when cancelled.
  virtual std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                              const std::string& defaultText) = 0;
  // The file dialogs; the chosen full path, or empty when cancelled.
  virtual std::optional<std::string> OpenFileDialog(const FileDialogRequest& request) = 0;
  virtual std::optional<std::string> SaveFileDialog(const FileDialogRequest& request) = 0;
  // Lets pending window messages run once (repaints during a download).
  virtual void ProcessMessages() = 0;
  // The About box, modal.
  virtual void ShowAboutBox() = 0;
};

}  // namespace hvt
