/*
 * Every box's text is kept in order, written and flushed to the messages stream, and answered Ok.
 */
#include "console_ui.h"

namespace hvt::cli {

BoxAnswer ConsoleUi::ShowBox(const std::string&, const std::string& text, BoxIcon, BoxButtons) {
  shown_.push_back(text);
  messages_ << text << "\n";
  messages_.flush();
  return BoxAnswer::Ok;
}

}  // namespace hvt::cli
