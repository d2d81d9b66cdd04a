// Showing the form's component models in their widgets.
#pragma once

#include <QFocusEvent>
#include <QLabel>
#include <QPushButton>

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

inline void ShowLabel(QLabel* widget, const Label& label) {
  widget->setText(ToQt(label.caption));
  widget->setVisible(label.visible);
  widget->move(label.left, label.top);
}

}  // namespace hvt::app
