// The whole state of the main window, free of any toolkit: the shared fields under their
// own names and a plain model of every component that a handler reads or writes. Handlers
// take the form as their first argument; the Qt layer only shows it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/clock.h"
#include "platform/pace.h"
#include "platform/serial_port.h"
#include "platform/ui.h"
#include "shell/components.h"

namespace hvt {

inline constexpr int kProDesColumns = 20;
inline constexpr int kTestResultColumns = 20;
inline constexpr int kBaudRates[] = {9600, 19200, 38400, 57600, 115200};
inline constexpr int kLoopEditLength = 5;      // up to 99999 typed; 1..10000 accepted
inline constexpr int kDurationEditLength = 7;  // up to 99999.9 typed; 0.5..999.9 accepted

// Why a run ended.
enum class RunEnd { Completed, Stopped, FailStop, MeasureError, LineLost };

// The link to the instrument: closed (or open with no instrument identified), connected,
// or lost with the loss already reported, so that a pulled cable is reported once and not
// once per command. The port opening again starts from closed.
enum class LinkState { Closed, Connected, Lost };

struct HvtForm {
  HvtForm(Ui& ui, Clock& clock, SerialPort& port);
  HvtForm(const HvtForm&) = delete;
  HvtForm& operator=(const HvtForm&) = delete;

  // The outside world.
  Ui& ui;
  Clock& clock;
  SerialPort& HVTCom;
  // A stop asked for from outside (a script's signal): while it answers true no further
  // line goes to the instrument. Unset in the window, which stops through its buttons.
  std::function<bool()> AbortRequested;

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
  bool NewFirmware = false;
  int StepCount = 0;
  int PendingRow = 0;
  int RejectedRow = 0;
  int RejectedCol = 0;
  bool RejectPending = false;
  bool InputInvalid = false;
  std::array<bool, 9> PendingCheck{};  // index 1..8 by check code; 0 unused
  int BaudIndex = 0;
  LinkState Link = LinkState::Closed;
  bool Connected() const { return Link == LinkState::Connected; }
  // What the link tells the subsystems above it (the run, the download), set up at start:
  // the line was lost; an instrument was identified.
  struct LinkEvents {
    std::function<void()> lineLost;
    std::function<void()> identified;
  } OnLink;
  std::string RxBuffer;
  // The transport's pace (null: the standard pace) and what it took from the port while
  // it waited for a reply.
  Pace* LinkPace = nullptr;
  std::string PendingReply;
  std::string LastCommand;
  bool CommandFailed = false;
  int CurStep = 0;
  int CurLoop = 0;
  int ResultRow = 0;
  bool RunEnded = false;
  bool Running = false;
  bool RunHalted = false;
  bool BadMeasure = false;
  // The result row of the step under test holds its judged measurement.
  bool RowJudged = false;
  bool Downloaded = false;
  // What the last download wrote into the tester's step memory (while Downloaded).
  std::string LoadedProcedureName;
  int LoadedProcedureSteps = 0;
  std::string PassHold;
  std::string FailMode;
  int MeasRetry = 0;
  bool ArrowKeyPressed = false;
  // What the run tells those who keep its results (a store, a history, a chart), as it
  // happens; the run never knows who listens. A judged step names its result row.
  struct RunEvents {
    std::function<void()> started;  // a fresh run, its first step about to start
    std::function<void()> resumed;  // after a hold or a stop, with the next step
    std::function<void(int row)> stepJudged;
    std::function<void(RunEnd why)> ended;  // a pause on a hold is no end
  } OnRun;
  bool RunOpen = false;  // started or resumed, not ended yet: an end is told once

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

}  // namespace hvt
