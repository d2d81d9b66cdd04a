/*
 * Builds the window model in its designed state: captions, enabled and visible flags, list items
 * with default choices, and edit typing rules. It also holds the warning path for events.
 * ShowEventWarning either shows a box at once or queues the text in HeldWarnings while
 * QuitQuestionOpen is set. ShowHeldWarnings replays that queue, so it shows anything only after
 * QuitQuestionOpen has been cleared.
 */
#include "shell/hvt_form.h"

#include "shell/window_texts.h"

namespace hvt {

// The window as designed, before InitSession gives the shared state its first values.
HvtForm::HvtForm(Ui& ui_, Clock& clock_)
    : ui(ui_), clock(clock_), TestResultGrid(kTestResultColumns, 2), ProDesGrid(kProDesColumns, 2) {
  // Both grids were built with two rows, header row 0 and one data row.
  Caption = std::string(kWindowCaption);

  SerialPortMenu = {"Serial Port", true};
  CommonUtility1 = {"Common Utility", false};
  About1 = {"About", true};

  // Panel values are {caption, enabled, visible}; the two page panels start disabled.
  TestStatusPanel = {"", false, true};
  TypeModeNoLab = {std::string(kFamilyBanner), true};
  BannerFunctionsLine1 = {"AC / DC Withstanding Voltage", true};
  BannerFunctionsLine2 = {"Insulation Resistance / Ground Bond", true};
  BannerTesterLab = {"Tester", true};
  TestResultGroupBox = {"Test Result", true, true};
  TestModeGroupBox = {"Test Mode", true, true};
  // Index 1 selects "Sequence".
  TestModeRadio = {{"Single", "Sequence"}, 1, true};
  // The loop count starts at "1", takes digits only and is limited to kLoopEditLength characters.
  LoopEdit = {"1", true, Typing::WholeNumber, kLoopEditLength};
  DutSerialEdit = {"", true, Typing::Any, kDutSerialLength};
  OperatorEdit = {"", true, Typing::Any, kOperatorLength};
  StartBtn = {"Start", true, ""};
  StopBtn = {"Stop", false, ""};
  MeasSaveBtn = {"Save", true, ""};
  ClearTestResultBtn = {"Clear Test Result", true, ""};

  ProDesPanel = {"", false, true};
  ProDesGroupBox = {"", true, true};
  ProDesLoadBtn = {"Loading", true, "Loading"};
  ProDesEditBtn = {"Edit", true, ""};
  ProDesNewBtn = {"New", true, ""};
  ProDesOpenBtn = {"Open", true, ""};
  // Save starts disabled. Elsewhere an enabled ProDesSaveBtn is taken to mean unsaved designer
  // edits (FormCloseQuery, PagesChange, ForgetDownload).
  ProDesSaveBtn = {"Save", false, ""};
  ProDesInsertStepBtn = {"Add Step", false, ""};

  ReceiveMemo.assign(1, '\n');  // two empty lines

  // The floating panels start hidden.
  ComPortPanel = {"Serial Port Setting", true, false};
  SetComPort = {{"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10",
                 "11", "12", "13", "14", "15", "16", "17", "18", "19", "20"},
                0,
                true};
  // Index 4 picks "115200", and the items follow the same order as kBaudRates.
  BaudRate = {{"9600", "19200", "38400", "57600", "115200"}, 4, true};

  CommonUtilityPanel = {"Common Utility Setting", true, false};
  LCDContrast = {{"1", "2", "3", "4", "5", "6", "7", "8"}, 4, true};
  LCDBright = {{"DARK", "BRIGHT"}, 1, true};
  BuzzPassSoundSet = {{"ON", "OFF"}, 0, true};
  BuzzFailSoundSet = {{"ON", "OFF"}, 0, true};
  // Both durations start at "0.5", with decimal typing.
  BuzzPassSoundTime = {"0.5", true, Typing::DecimalNumber, kDurationEditLength};
  BuzzFailSoundTime = {"0.5", true, Typing::DecimalNumber, kDurationEditLength};
  // Hidden at first; StepTimerTimer reads this panel's visibility to choose a download tick over a
  // run tick.
  LoadParaHVTPanel = {"Loading Parameter .......... Step 1", true, false};
}

void ShowEventWarning(HvtForm& form, const std::string& text) {
  if (form.QuitQuestionOpen) {
    // Held in arrival order and shown later by ShowHeldWarnings.
    form.HeldWarnings.push_back(text);
    return;
  }
  form.ui.ShowBox(form.WarningCaption, text, BoxIcon::Warning, BoxButtons::Ok);
}

void ShowHeldWarnings(HvtForm& form) {
  std::vector<std::string> held;
  // Swapping empties HeldWarnings before the replay, so a warning held again during the replay
  // lands in a fresh queue.
  held.swap(form.HeldWarnings);
  for (const std::string& text : held) ShowEventWarning(form, text);
}

}  // namespace hvt
