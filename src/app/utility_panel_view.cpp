/*
 * Builds the floating utility panel and keeps it in step with the form in both directions: Render
 * copies the form's indexes, texts and enabled states into the widgets, and ReadControls copies
 * all six widgets back into the form inside a handler run through the host. Ok, a list change, and
 * Enter in or leaving a duration edit each run such a handler, so the handler sees what is on
 * screen. Cancel runs its handler without reading the controls. List changes and duration events
 * that arrive while the host is rendering are ignored, so the widget updates Render makes do not
 * start handlers.
 */
#include "utility_panel_view.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "designer/validation.h"
#include "qt_ui.h"
#include "utility/common_utility.h"
#include "widget_render.h"
#include "widget_style.h"

namespace hvt::app {
namespace {

// The items are added in the model's order, so a combo index and the model's index mean the same
// entry.
QComboBox* MakeList(const ChoiceList& list, QWidget* parent, int x, int y) {
  auto* box = new QComboBox(parent);
  for (const std::string& item : list.items) box->addItem(ToQt(item));
  box->setGeometry(x, y, 110, 26);
  return box;
}

// The edit's typing rule and maximum length come from the form's own edit, applied through
// ApplyTyping.
QLineEdit* MakeTime(QWidget* parent, int x, int y, const Edit& model) {
  auto* edit = new QLineEdit(parent);
  edit->setGeometry(x, y, 80, 26);
  edit->setAlignment(Qt::AlignRight);
  ApplyTyping(edit, model.typing, model.maxLength);
  return edit;
}

// The label is owned by its parent; no pointer to it is kept.
void Label(const char* text, QWidget* parent, int x, int y) {
  (new QLabel(QLatin1String(text), parent))->setGeometry(x, y, 130, 26);
}

}  // namespace

UtilityPanelView::UtilityPanelView(FormHost& host, QWidget* parent) : QObject(parent), host_(host) {
  const HvtForm& form = host_.Form();
  panel_ = MakeFloatingPanel(parent, form.CommonUtilityPanel.caption, 420, 320);
  auto* lcd = new QGroupBox(QStringLiteral("LCD"), panel_);
  lcd->setGeometry(10, 40, 400, 90);
  Label("LCD Contrast :", lcd, 14, 22);
  contrast_ = MakeList(form.LCDContrast, lcd, 150, 22);
  Label("LCD Brightness :", lcd, 14, 54);
  bright_ = MakeList(form.LCDBright, lcd, 150, 54);

  auto* buzzerBox = new QGroupBox(QStringLiteral("BUZZER"), panel_);
  buzzerBox->setGeometry(10, 136, 400, 110);
  Label("Pass Sound :", buzzerBox, 14, 24);
  passSound_ = MakeList(form.BuzzPassSoundSet, buzzerBox, 110, 24);
  Label("Time :", buzzerBox, 236, 24);
  passTime_ = MakeTime(buzzerBox, 290, 24, form.BuzzPassSoundTime);
  Label("Fail Sound :", buzzerBox, 14, 66);
  failSound_ = MakeList(form.BuzzFailSoundSet, buzzerBox, 110, 66);
  Label("Time :", buzzerBox, 236, 66);
  failTime_ = MakeTime(buzzerBox, 290, 66, form.BuzzFailSoundTime);

  auto* ok = MakeButton(QStringLiteral("Ok"), "lime", panel_);
  ok->setGeometry(70, 256, 120, 48);
  auto* cancel = MakeButton(QStringLiteral("Cancel"), "red", panel_);
  cancel->setGeometry(230, 256, 120, 48);

  // Object names given from the form's control names, so each widget can be found by them.
  const std::pair<QObject*, const char*> names[] = {
      {panel_, "CommonUtilityPanel"},
      {contrast_, "LCDContrast"},
      {bright_, "LCDBright"},
      {passSound_, "BuzzPassSoundSet"},
      {failSound_, "BuzzFailSoundSet"},
      {passTime_, "BuzzPassSoundTime"},
      {failTime_, "BuzzFailSoundTime"},
      {ok, "CommonUtilityOkBtn"},
      {cancel, "CommonUtilityCancelBtn"},
  };
  for (const auto& [object, name] : names) object->setObjectName(QLatin1String(name));

  // Reading the controls first gives CommonUtilityOkBtnClick every value on screen, including a
  // duration typed but never confirmed with Enter or by leaving its edit.
  connect(ok, &QPushButton::clicked, this, [this] {
    host_.Handle([this](Link& link) {
      ReadControls(link.form);
      CommonUtilityOkBtnClick(link);
    });
  });
  connect(cancel, &QPushButton::clicked, this,
          [this] { host_.Handle(CommonUtilityCancelBtnClick); });
  // Render's setCurrentIndex also emits currentIndexChanged; the Rendering check keeps that from
  // being taken as the operator's choice.
  auto soundChanged = [this](Buzzer buzzer) {
    if (host_.Rendering()) return;
    host_.Handle([this, buzzer](HvtForm& f) {
      ReadControls(f);
      BuzzSoundSetChange(f, buzzer);
    });
  };
  connect(passSound_, &QComboBox::currentIndexChanged, this,
          [soundChanged] { soundChanged(Buzzer::Pass); });
  connect(failSound_, &QComboBox::currentIndexChanged, this,
          [soundChanged] { soundChanged(Buzzer::Fail); });
  // The filter catches focus loss and Enter in the two duration edits; see eventFilter.
  passTime_->installEventFilter(this);
  failTime_->installEventFilter(this);
  // Typed durations are kept as typed, so that a repaint never takes them back.
  connect(passTime_, &QLineEdit::textEdited, this,
          [this](const QString& text) { host_.Form().BuzzPassSoundTime.text = FromQt(text); });
  connect(failTime_, &QLineEdit::textEdited, this,
          [this](const QString& text) { host_.Form().BuzzFailSoundTime.text = FromQt(text); });
}

void UtilityPanelView::ReadControls(HvtForm& form) {
  form.LCDContrast.index = contrast_->currentIndex();
  form.LCDBright.index = bright_->currentIndex();
  form.BuzzPassSoundSet.index = passSound_->currentIndex();
  form.BuzzFailSoundSet.index = failSound_->currentIndex();
  form.BuzzPassSoundTime.text = FromQt(passTime_->text());
  form.BuzzFailSoundTime.text = FromQt(failTime_->text());
}

bool UtilityPanelView::eventFilter(QObject* watched, QEvent* event) {
  // Only the two duration edits are handled, and only while the panel is shown and the host is not
  // rendering.
  const bool time = watched == passTime_ || watched == failTime_;
  if (time && !host_.Rendering() && panel_->isVisible()) {
    const Buzzer buzzer = watched == passTime_ ? Buzzer::Pass : Buzzer::Fail;
    if (event->type() == QEvent::FocusOut && FocusMovedOn(static_cast<QFocusEvent*>(event))) {
      host_.Handle([this, buzzer](Link& link) {
        ReadControls(link.form);
        BuzzSoundTimeExit(link, buzzer);
      });
    } else if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        host_.Handle([this, buzzer](Link& link) {
          ReadControls(link.form);
          BuzzSoundTimeKeyDown(link, buzzer, kKeyEnter);
        });
        // Enter is consumed here, so it does not also reach the edit.
        return true;
      }
    }
  }
  // Every other event, and these when not taken, goes on as usual.
  return QObject::eventFilter(watched, event);
}

void UtilityPanelView::Render(const HvtForm& form) {
  panel_->setVisible(form.CommonUtilityPanel.visible);
  // Raised each time it is shown, so it sits above the page widgets it floats over.
  if (form.CommonUtilityPanel.visible) panel_->raise();
  contrast_->setCurrentIndex(form.LCDContrast.index);
  bright_->setCurrentIndex(form.LCDBright.index);
  passSound_->setCurrentIndex(form.BuzzPassSoundSet.index);
  failSound_->setCurrentIndex(form.BuzzFailSoundSet.index);
  // setText does not emit textEdited, so these updates are not written back into the form by the
  // textEdited connections.
  passTime_->setText(ToQt(form.BuzzPassSoundTime.text));
  failTime_->setText(ToQt(form.BuzzFailSoundTime.text));
  passTime_->setEnabled(form.BuzzPassSoundTime.enabled);
  failTime_->setEnabled(form.BuzzFailSoundTime.enabled);
}

}  // namespace hvt::app
