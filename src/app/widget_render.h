// Showing the form's component models in their widgets.
#pragma once

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "qt_ui.h"
#include "shell/components.h"

namespace hvt::app {

// A control lost the focus to another control of the window, as the operator moves on;
// not to a box, a menu or another window for a moment.
inline bool FocusMovedOn(const QFocusEvent* event) {
  return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

inline void ShowButton(QPushButton* widget, const Button& button) {
  widget->setText(ToQt(button.caption));
  widget->setEnabled(button.enabled);
  widget->setToolTip(ToQt(button.hint));
}

// What the core lets be typed into an edit: its pattern and its length.
inline void ApplyTyping(QLineEdit* widget, Typing typing, int maxLength) {
  if (maxLength > 0) widget->setMaxLength(maxLength);
  const std::string_view pattern = TypingPattern(typing);
  if (pattern.empty()) return;
  widget->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QString::fromLatin1(pattern.data(), static_cast<int>(pattern.size()))),
      widget));
}

inline void ShowLabel(QLabel* widget, const Label& label) {
  widget->setText(ToQt(label.caption));
  widget->setVisible(label.visible);
}

}  // namespace hvt::app
