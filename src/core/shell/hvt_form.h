// The window's model, free of any toolkit: what the window shows, under the names of its
// components, and the designer's editing state. The link and the run keep their own state
// (link/link.h, run/run.h); a handler takes the part it acts on. The Qt layer only shows it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/ui.h"
#include "shell/components.h"

namespace hvt {

inline constexpr int kProDesColumns = 20;
inline constexpr int kTestResultColumns = 20;
inline constexpr int kBaudRates[] = {9600, 19200, 38400, 57600, 115200};
inline constexpr int kLoopEditLength = 5;      // up to 99999 typed; 1..10000 accepted
inline constexpr int kDurationEditLength = 7;  // up to 99999.9 typed; 0.5..999.9 accepted
inline constexpr int kDutSerialLength = 40;
inline constexpr const char* kDutSerialCaption = "Serial No.";
inline constexpr const char* kOperatorCaption = "Operator";
inline constexpr int kOperatorLength = 40;

struct HvtForm {
  HvtForm(Ui& ui, Clock& clock);
  HvtForm(const HvtForm&) = delete;
  HvtForm& operator=(const HvtForm&) = delete;

  // The outside world.
  Ui& ui;
  Clock& clock;

  // Shared state.
  std::string WarningCaption;
  std::string ProcedureDir;
  std::string ResultDir;
  std::string SerialNumber;
  std::string ModelName;
  std::string ExeDateTime;
  std::string VersionText;
  std::string FirmwareText;
  bool CommaDecimalLocale = false;
  bool ValidationMessageOpen = false;
  // The quit question is open: a warning that an event of the run or the link raises
  // meanwhile waits for its answer instead of covering it (HeldWarnings).
  bool QuitQuestionOpen = false;
  std::vector<std::string> HeldWarnings;
  bool NewFirmware = false;
  int StepCount = 0;
  int PendingRow = 0;
  int RejectedRow = 0;
  int RejectedCol = 0;
  bool RejectPending = false;
  bool InputInvalid = false;
  std::array<bool, 9> PendingCheck{};  // index 1..8 by check code; 0 unused
  bool ArrowKeyPressed = false;

  // The folder that holds the data folders ("C:\HVT-7000" on Windows).
  std::string DataRoot;

  // Window.
  std::string Caption;
  std::string StatusBar;
  Page ActivePage = Page::TestMonitor;
  bool PagesEnabled = true;
  // The component a handler gave the keyboard focus to; the window moves the focus there
  // and clears it.
  Focus FocusedControl = Focus::None;
  // The control given the focus gets its whole text selected, so that typing replaces it.
  bool SelectFocusedText = false;

  // Menu.
  MenuItem SerialPortMenu;
  MenuItem CommonUtility1;
  MenuItem About1;

  // Test Status Monitor page.
  Panel TestStatusPanel;
  Label TypeModeNoLab;
  Label BannerFunctionsLine1;
  Label BannerFunctionsLine2;
  Label BannerTesterLab;
  // The function banner takes two lines (BannerFunctionsLine1 and 2) or one (BannerFunctionsLine1
  // alone).
  int BannerLines = 2;
  Panel TestResultGroupBox;
  Grid TestResultGrid;
  Panel TestModeGroupBox;
  ChoiceList TestModeRadio;
  Edit LoopEdit;
  // The unit under test and who tests it, for the run's record (a barcode scanner types
  // the serial number and ends it with Enter). Start asks for a serial number only when
  // the station was started to require one.
  Edit DutSerialEdit;
  Edit OperatorEdit;
  bool SerialRequired = false;
  Button StartBtn;
  Button StopBtn;
  Button MeasSaveBtn;
  Button ClearTestResultBtn;
  // Which step and loop are under test, or how the run halted.
  std::string RunStatusText;

  // Procedure Designer page.
  Panel ProDesPanel;
  Panel ProDesGroupBox;
  Grid ProDesGrid;
  Button ProDesLoadBtn;
  Button ProDesEditBtn;
  Button ProDesNewBtn;
  Button ProDesOpenBtn;
  Button ProDesSaveBtn;
  Button ProDesInsertStepBtn;

  // Steps deleted in this edit, newest last, for Ctrl+Z: each with its position and cells.
  struct DeletedStep {
    int row = 0;
    std::array<std::string, kProDesColumns> cells;
  };
  std::vector<DeletedStep> DeletedSteps;
  // The file the procedure on screen was last opened from or saved to.
  std::string ProcedurePath;
  // The procedure's cells as last opened or saved: anything else on screen is unsaved.
  std::string SavedProcedure;
  // The result rows were saved to a file since the last row was added.
  bool ResultRowsSaved = true;

  // The file dialogs remember the last name chosen.
  std::string ProDesSaveDialogFileName;
  std::string TestResultDialogFileName;

  // Hidden terminal page; its tab shows once an engineer asked for it.
  bool DemoPageVisible = false;
  Edit SendEdit;
  std::string ReceiveMemo;

  // Floating panels.
  Panel ComPortPanel;
  ChoiceList SetComPort;
  ChoiceList BaudRate;
  Panel CommonUtilityPanel;
  ChoiceList LCDContrast;
  ChoiceList LCDBright;
  ChoiceList BuzzPassSoundSet;
  ChoiceList BuzzFailSoundSet;
  Edit BuzzPassSoundTime;
  Edit BuzzFailSoundTime;
  // The instrument gave no usable duration: the edit is empty and is not written unless
  // the operator types one.
  bool BuzzPassTimeUnread = false;
  bool BuzzFailTimeUnread = false;
  Panel LoadParaHVTPanel;
  // The download's progress, shown beside the caption: steps written of all, and since when.
  int LoadStepsDone = 0;
  int LoadStepsTotal = 0;
  std::int64_t LoadStartedMs = 0;

  Timer StepTimer;
};

// A warning of something that happened on its own (a bad measurement, a lost line): shown at
// once, or after the quit question when that is open.
void ShowEventWarning(HvtForm& form, const std::string& text);
// The warnings held while the quit question was open, once it was answered "stay".
void ShowHeldWarnings(HvtForm& form);

}  // namespace hvt
