#include "terminal/terminal.h"

#include "shell/hvt_form.h"

namespace hvt {

void TerminalSendBtnClick(HvtForm& form) {
  // A closed port takes nothing; the terminal says nothing of its own about it.
  form.HVTCom.WriteText(form.SendEdit.text + "\n");
  form.clock.Sleep(kTerminalSendPauseMs);
}

void TerminalReceiveBtnClick(HvtForm& form) {
  form.ReceiveMemo = form.HVTCom.ReadText();
  form.RxBuffer.clear();
}

void TerminalClearBtnClick(HvtForm& form) {
  form.RxBuffer.clear();
  form.LastCommand.clear();
  form.ReceiveMemo.clear();
}

void ShowTerminalPage(HvtForm& form) {
  if (form.ProDesSaveBtn.enabled) return;  // unsaved edits keep the designer in front
  form.DemoPageVisible = true;
  form.ActivePage = Page::Demo;
}

}  // namespace hvt
