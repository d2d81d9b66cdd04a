#include "terminal/terminal.h"

#include "link/link.h"
#include "shell/hvt_form.h"

namespace hvt {

void TerminalSendBtnClick(Link& link) {
  HvtForm& form = link.form;
  // A closed port takes nothing; the terminal says nothing of its own about it.
  link.HVTCom.WriteText(form.SendEdit.text + "\n");
  form.clock.Sleep(kTerminalSendPauseMs);
}

void TerminalReceiveBtnClick(Link& link) {
  HvtForm& form = link.form;
  form.ReceiveMemo = link.HVTCom.ReadText();
  link.RxBuffer.clear();
}

void TerminalClearBtnClick(Link& link) {
  HvtForm& form = link.form;
  link.RxBuffer.clear();
  link.LastCommand.clear();
  form.ReceiveMemo.clear();
}

void ShowTerminalPage(HvtForm& form) {
  if (form.ProDesSaveBtn.enabled) return;  // unsaved edits keep the designer in front
  form.DemoPageVisible = true;
  form.ActivePage = Page::Demo;
}

}  // namespace hvt
