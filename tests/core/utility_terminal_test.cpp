// The utility settings panel and the raw terminal against the simulated instrument.
#include <gtest/gtest.h>

#include <algorithm>

#include "designer/validation.h"
#include "form_fixture.h"
#include "link/port_panel.h"
#include "run/receive.h"
#include "run/result_table.h"
#include "sim/instrument.h"
#include "terminal/terminal.h"
#include "utility/common_utility.h"

namespace hvt {
namespace {

// The whole out-of-range warning shared by the pass and fail duration fields.
const char* const kTimeMessage = " ''Time(S)'' over  range! 0.5 S <= Time(S) < 1000 S ! ";

// Runs against the simulated instrument instead of FormTest. The constructor opens the link
// through the port dialog's OK and then clears what that wrote, so each test sees only its own
// lines.
class UtilityTest : public ::testing::Test {
 protected:
  UtilityTest() : simulated(ui, clock, instrument, folder.Path() / "HVT-7000") {
    SetComPortOkBtnClick(link);
    port.ClearWritten();
  }
  // True if the simulated instrument received exactly this line at any point.
  bool Sent(const std::string& line) {
    const auto lines = simulated.Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  // Declaration order matters: folder, ui, clock and instrument are constructed before simulated,
  // whose constructor takes them. The references below bind to its members afterwards.
  testing::TempFolder folder;
  testing::FakeUi ui;
  testing::VirtualClock clock;
  sim::Instrument instrument{sim::SimOptions{}};
  testing::SimulatedStation simulated;
  sim::ClockedPort& port = simulated.port;
  HvtForm& form = simulated.form;
  Link& link = simulated.link;
  hvt::Run& run = simulated.run;
};

// Opening reads the current settings from the simulated instrument and disables the designer. OK
// writes each setting back as a set-then-query line and enables the designer again.
TEST_F(UtilityTest, OpeningReadsTheInstrumentAndOkWritesItBack) {
  CommonUtility1Click(run);
  EXPECT_TRUE(form.CommonUtilityPanel.visible);
  EXPECT_FALSE(form.ProDesPanel.enabled);
  EXPECT_EQ(form.LCDContrast.Text(), "5");
  EXPECT_EQ(form.LCDBright.Text(), "BRIGHT");
  EXPECT_EQ(form.BuzzPassSoundSet.Text(), "ON");
  EXPECT_EQ(form.BuzzPassSoundTime.text, "0.5");
  EXPECT_TRUE(form.BuzzPassSoundTime.enabled);

  form.LCDBright.index = 0;         // DARK
  form.BuzzPassSoundSet.index = 1;  // OFF
  // Turning the pass sound OFF disables its duration field, and OK then sends no pass-time line at
  // all.
  BuzzSoundSetChange(form, Buzzer::Pass);
  EXPECT_FALSE(form.BuzzPassSoundTime.enabled);
  form.BuzzFailSoundTime.text = "2";
  port.ClearWritten();
  CommonUtilityOkBtnClick(link);
  EXPECT_FALSE(form.CommonUtilityPanel.visible);
  EXPECT_TRUE(form.ProDesPanel.enabled);
  EXPECT_TRUE(Sent("SYST:LCD:BRIG 1;:SYST:LCD:BRIG?"));
  EXPECT_TRUE(Sent("SYST:BUZZ:PSOUND OFF;:SYST:BUZZ:PSOUND?"));
  EXPECT_TRUE(Sent("SYST:BUZZ:FTIM 2;:SYST:BUZZ:FTIM?"));
  for (const std::string& line : simulated.Lines()) {
    EXPECT_EQ(line.rfind("SYST:BUZZ:PTIM ", 0), std::string::npos) << "the pass sound is off";
  }
  EXPECT_FALSE(link.CommandFailed) << "every setting verified (2 reads back as 002.0 S)";
}

// Each case gives the typed text, whether the exit check refuses it, and the text left afterwards.
// Values from 0.5 to under 1000 are kept. Values out of range stay in the field, with a warning
// and the focus back on it. An empty or zero entry is silently replaced with 0.5.
TEST_F(UtilityTest, DurationLimits) {
  struct Case {
    const char* text;
    bool refused;
    const char* after;
  };
  const Case cases[] = {{"1000", true, "1000"}, {"0.4", true, "0.4"}, {"999.9", false, "999.9"},
                        {"0.5", false, "0.5"},  {"", false, "0.5"},   {"0", false, "0.5"}};
  for (const Case& c : cases) {
    ui.boxes.clear();
    form.InputInvalid = false;
    form.BuzzPassSoundTime.text = c.text;
    BuzzSoundTimeExit(link, Buzzer::Pass);
    EXPECT_EQ(form.InputInvalid, c.refused) << c.text;
    EXPECT_EQ(ui.boxes.size(), c.refused ? 1u : 0u) << c.text;
    if (c.refused) {
      EXPECT_EQ(ui.boxes[0].text, kTimeMessage);
      EXPECT_EQ(form.FocusedControl, Focus::BuzzPassSoundTime);
    }
    EXPECT_EQ(form.BuzzPassSoundTime.text, c.after) << c.text;
  }
}

// Enter shows the same warning and puts the focus back on the field.
TEST_F(UtilityTest, EnterInTheFailDurationWarnsAndKeepsTheFocusThere) {
  form.BuzzFailSoundTime.text = "1000";
  form.InputInvalid = false;
  BuzzSoundTimeKeyDown(link, Buzzer::Fail, kKeyEnter);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{kTimeMessage});
  EXPECT_EQ(form.FocusedControl, Focus::BuzzFailSoundTime);
  EXPECT_FALSE(form.InputInvalid) << "Enter leaves the flag to the exit check";
}

// A pending InputInvalid makes OK keep the panel open and send nothing. Cancel hides the panel and
// clears the flag.
TEST_F(UtilityTest, APendingDesignerRejectionBlocksOkAndCancelClearsIt) {
  CommonUtility1Click(run);
  form.InputInvalid = true;
  port.ClearWritten();
  CommonUtilityOkBtnClick(link);
  EXPECT_TRUE(form.CommonUtilityPanel.visible);
  EXPECT_TRUE(simulated.Lines().empty());
  CommonUtilityCancelBtnClick(link);
  EXPECT_FALSE(form.CommonUtilityPanel.visible);
  EXPECT_FALSE(form.InputInvalid);
}

// While the run phase is Running, the menu item neither opens the panel nor queries the
// instrument.
TEST_F(UtilityTest, TheMenuDoesNothingDuringARun) {
  run.Phase = RunPhase::Running;
  CommonUtility1Click(run);
  EXPECT_FALSE(form.CommonUtilityPanel.visible);
  EXPECT_TRUE(simulated.Lines().empty());
}

// An instrument whose LCD and time replies are never usable: nothing is invented.
TEST(UtilityUnreadableTest, RepliesThatNeverBecomeValidShowNothingAndAreNotWritten) {
  testing::TempFolder folder;
  testing::FakeUi ui;
  testing::VirtualClock clock;
  testing::ScriptedDevice device([](const std::string& line) {
    if (line.find('?') != std::string::npos) return std::vector<testing::ReplyPiece>{{"??\r\n", 5}};
    return std::vector<testing::ReplyPiece>{};
  });
  testing::SimulatedStation simulated(ui, clock, device, folder.Path() / "HVT-7000");
  sim::ClockedPort& port = simulated.port;
  HvtForm& form = simulated.form;
  Link& link = simulated.link;
  hvt::Run& run = simulated.run;
  std::string error;
  port.Open(error);
  // The link is marked connected directly, so the panel queries the device without the port
  // dialog's OK.
  link.State = LinkState::Connected;
  CommonUtility1Click(run);
  // Values that cannot be read leave the combo indexes at -1 and the time text empty.
  EXPECT_EQ(form.LCDContrast.index, -1);
  EXPECT_EQ(form.LCDBright.index, -1);
  EXPECT_EQ(form.BuzzPassSoundSet.index, -1);
  EXPECT_EQ(form.BuzzPassSoundTime.text, "");
  // The contrast query is sent five times before the value is given up.
  EXPECT_EQ(std::count(device.lines.begin(), device.lines.end(), "SYST:LCD:CONT?"), 5);
  device.lines.clear();
  CommonUtilityOkBtnClick(link);
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_TRUE(device.lines.empty()) << "nothing that was not read or chosen is written";
}

// An empty send still writes a bare line feed. Receive replaces the memo with whatever is waiting,
// here the simulator's identification reply.
TEST_F(UtilityTest, TerminalSendReceiveAndClear) {
  form.SendEdit.text = "";
  TerminalSendBtnClick(link);
  EXPECT_EQ(port.Written().back(), "\n") << "a lone line feed";
  form.SendEdit.text = "*IDN?";
  TerminalSendBtnClick(link);
  EXPECT_EQ(port.Written().back(), "*IDN?\n");
  TerminalReceiveBtnClick(link);
  EXPECT_EQ(form.ReceiveMemo, "HVT-7240,SIM00001,V3.05\r\n");
  TerminalReceiveBtnClick(link);
  EXPECT_EQ(form.ReceiveMemo, "") << "nothing waiting empties the memo";
}

TEST_F(UtilityTest, AfterClearAnAnswerToAnEarlierMeasIsNotParsed) {
  // Replies are routed through HVTComRxChar. The test shows a MEAS? answer is parsed into the
  // result grid only while LastCommand is MEAS?, and Clear empties LastCommand.
  port.SetRxCharHandler([this](int count) { HVTComRxChar(run, count); });
  run.ResultRow = 1;
  run.Current.row = 1;  // an ACW step under test in row 1
  run.Current.settings[kResultFunction] = "ACW";
  link.LastCommand = "MEAS?";
  TerminalClearBtnClick(link);
  EXPECT_EQ(link.LastCommand, "");
  port.WriteText("MEAS?\n");  // as if asked before the Clear
  // 150 ms of virtual time lets the simulator answer before Pump delivers the bytes.
  clock.Advance(150);
  port.Pump();
  EXPECT_EQ(form.TestResultGrid.Cell(kResultFirstReading, 1), "");
  link.LastCommand = "MEAS?";  // without the Clear the same answer is taken
  port.WriteText("MEAS?\n");
  clock.Advance(150);
  port.Pump();
  EXPECT_EQ(form.TestResultGrid.Cell(kResultFirstReading, 1), "0.500 kV");
}

// The request is refused while the designer's Save button is enabled; otherwise the Demo page is
// made visible and active.
TEST_F(UtilityTest, TheTerminalPageShowsOnRequestUnlessTheDesignerIsUnsaved) {
  form.ProDesSaveBtn.enabled = true;
  ShowTerminalPage(form);
  EXPECT_FALSE(form.DemoPageVisible);
  form.ProDesSaveBtn.enabled = false;
  ShowTerminalPage(form);
  EXPECT_TRUE(form.DemoPageVisible);
  EXPECT_EQ(form.ActivePage, Page::Demo);
}

}  // namespace
}  // namespace hvt
