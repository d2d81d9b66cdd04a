// Identification and the serial port panel, against the in-process simulator or a
// scripted line, on virtual time.
#include "link/connection.h"

#include <gtest/gtest.h>

#include "form_fixture.h"
#include "link/link_status.h"
#include "link/port_panel.h"
#include "link/transport.h"
#include "sim/instrument.h"

namespace hvt {
namespace {

using testing::FormTest;
using testing::ReplyPiece;

// Expected verbatim, spaces and line breaks included, as the only box text whenever an identity
// reply is rejected.
const char* const kListMessage =
    "The Software for HVT-7110,HVT-7120,HVT-7130,HVT-7140,\n"
    "                                HVT-7230,HVT-7240,                  \n"
    "                                HVT-7310R,HVT-7320R,HVT-7330R. !";

// Fixture on FormTest, whose device, form, link, port, ui and clock members the tests here drive
// on virtual time.
class ConnectionTest : public FormTest {
 protected:
  // The instrument answers *IDN? with `identity` and confirms the two mode settings.
  void Identity(std::string identity) {
    // Any other line, including *CLS and FUNC:TEST?, gets an empty reply list and so goes
    // unanswered; each answer is a single piece ending in CR LF.
    device.SetResponder([identity](const std::string& line) {
      if (line == "*IDN?") return std::vector<ReplyPiece>{{identity + "\r\n", 5}};
      // The mode commands are matched as whole combined strings, so they must equal exactly what
      // the link sends, as the line log in the first test confirms.
      if (line == "TEST:RET ON;:TEST:RET?") return std::vector<ReplyPiece>{{"ON\r\n", 5}};
      if (line == "MAIN:FUNC MANU;:MAIN:FUNC?")
        return std::vector<ReplyPiece>{{"MANU MODE\r\n", 5}};
      return std::vector<ReplyPiece>{};
    });
  }
  // Chooses the port by zero-based list index, so index 2 opens port 3, then runs the OK handler
  // that opens the port and identifies the instrument.
  void PressOk(int portIndex = 0) {
    form.SetComPort.index = portIndex;
    SetComPortOkBtnClick(link);
  }
};

// Covers the full success path: open, identify, prepare the instrument, enable the pages and
// switch to the procedure designer.
TEST_F(ConnectionTest, OkConnectsAndPreparesTheInstrument) {
  Identity("HVT-7240,SN123,V3.05");
  SerialPortMenuClick(station);
  EXPECT_TRUE(form.ComPortPanel.visible);
  // Baud list index 2 gives 38400; index 0 gives 9600, as a later test shows.
  form.BaudRate.index = 2;
  PressOk(2);
  EXPECT_FALSE(form.ComPortPanel.visible);
  EXPECT_TRUE(link.Connected());
  EXPECT_TRUE(form.TestStatusPanel.enabled);
  EXPECT_TRUE(form.ProDesPanel.enabled);
  EXPECT_TRUE(form.CommonUtility1.enabled);
  EXPECT_EQ(form.ActivePage, Page::ProcedureDesigner);
  EXPECT_EQ(port.PortNumber(), 3);
  EXPECT_EQ(port.BaudRate(), 38400);
  EXPECT_TRUE(port.Dtr());
  EXPECT_TRUE(port.Rts());
  // The serial and firmware shown come from the second and third comma-separated fields of the
  // identity reply.
  EXPECT_EQ(form.StatusBar,
            "  Com Port: 3  /  Baud Rate: 38400  /  Serial No: SN123  /  FW Version: V3.05");
  EXPECT_EQ(form.Caption, "HVT-7000 Series");
  EXPECT_EQ(form.TypeModeNoLab.caption, "HVT-7240");
  EXPECT_EQ(form.ProDesLoadBtn.hint, "Loading parameter to HVT-7240");
  // FUNC:TEST? gets no answer from this responder, yet identification still goes on to both mode
  // settings, in this order.
  EXPECT_EQ(device.lines,
            (std::vector<std::string>{"*CLS", "*IDN?", "FUNC:TEST?", "TEST:RET ON;:TEST:RET?",
                                      "MAIN:FUNC MANU;:MAIN:FUNC?"}));
  EXPECT_TRUE(ui.boxes.empty());
}

// Leading and trailing spaces are stripped and letters upper-cased before the model is checked
// against the supported list.
TEST_F(ConnectionTest, ModelNameIsTrimmedAndUpperCased) {
  Identity(" hvt-7130 ,S1,V3.05");
  PressOk();
  EXPECT_TRUE(link.Connected());
  EXPECT_EQ(form.ModelName, "HVT-7130");
}

TEST_F(ConnectionTest, UnsupportedRepliesGetTheListMessage) {
  // Covers a reply without commas, a listed series without its R suffix, and an unknown model.
  for (const char* identity : {"HVT-7140 V3.05", "HVT-7310,S1,V2.05", "XYZ,1,2"}) {
    // Boxes are cleared each round so every identity is checked against its own single message.
    ui.boxes.clear();
    Identity(identity);
    PressOk();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{kListMessage}) << identity;
    EXPECT_FALSE(link.Connected());
    EXPECT_TRUE(form.ModelName.empty());
    EXPECT_EQ(form.StatusBar, " ComPort Off_Line ");
  }
}

// These cases put the threshold at V3.02 for HVT-7140 and V2.02 for HVT-7230; firmware text that
// is not a number, or is missing, parses as 0 and counts as old.
TEST_F(ConnectionTest, FirmwareDecidesTheWiderLimits) {
  const struct {
    const char* identity;
    bool newFirmware;
    double number;
  } cases[] = {
      {"HVT-7140,S1,V3.01", false, 3.01}, {"HVT-7140,S1,V3.02", true, 3.02},
      {"HVT-7230,S1,V2.02", true, 2.02},  {"HVT-7230,S1,V2.01", false, 2.01},
      {"HVT-7140,S1,V3.1", true, 3.1},    {"HVT-7140,S1,Vx.yz", false, 0},
      {"HVT-7140,S1,", false, 0},
  };
  for (const auto& c : cases) {
    // The parser is checked on its own before the same reply goes through the link.
    EXPECT_DOUBLE_EQ(SplitIdentityReply(c.identity).firmwareNumber, c.number) << c.identity;
    Identity(c.identity);
    // Closing the port and marking the link closed makes each OK identify again; while connected,
    // OK only changes the rate.
    link.HVTCom.Close();
    link.State = LinkState::Closed;
    PressOk();
    EXPECT_TRUE(link.Connected()) << c.identity;
    EXPECT_EQ(form.NewFirmware, c.newFirmware) << c.identity;
  }
}

// With an empty serial field the firmware text comes out empty too, while its number still parses;
// two fields give no serial and firmware 0, and a single field gives no model.
TEST_F(ConnectionTest, EmptySerialLeavesSerialAndFirmwareTextEmpty) {
  const IdentityReply reply = SplitIdentityReply("HVT-7140,,V3.05");
  EXPECT_EQ(reply.model, "HVT-7140");
  EXPECT_EQ(reply.serialNumber, "");
  EXPECT_EQ(reply.firmwareText, "");
  EXPECT_DOUBLE_EQ(reply.firmwareNumber, 3.05);
  EXPECT_EQ(SplitIdentityReply("HVT-7140,S1").firmwareNumber, 0);
  EXPECT_EQ(SplitIdentityReply("HVT-7140,S1").serialNumber, "");
  EXPECT_EQ(SplitIdentityReply("HVT-7140").model, "");
}

// No responder is set, so nothing answers: ten lines sent are five tries of two lines each, and
// 1500 ms of virtual time is 300 ms per try. The message has an empty model between its quotes.
TEST_F(ConnectionTest, NoAnswerAfterFiveTriesIsOffLine) {
  PressOk();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"'''' ComPort Off_Line !"});
  EXPECT_EQ(device.lines.size(), 10u);
  EXPECT_EQ(clock.NowMs(), 1500);
  EXPECT_FALSE(link.Connected());
  EXPECT_FALSE(form.ProDesPanel.enabled);
}

// Banner captions and their line count follow the model: HVT-7110 gets one line, HVT-7140 two, and
// HVT-7230 a shorter second line.
TEST_F(ConnectionTest, BannerFollowsTheModelsLabelGroup) {
  Identity("HVT-7110,S1,V3.05");
  PressOk();
  EXPECT_EQ(form.BannerFunctionsLine1.caption, "AC Withstanding Voltage");
  EXPECT_EQ(form.BannerLines, 1);
  EXPECT_FALSE(form.BannerFunctionsLine2.visible);

  // Going offline resets the model label to the series name, and the next OK identifies again
  // without the port being closed by hand.
  SetOfflineState(link);
  EXPECT_EQ(form.TypeModeNoLab.caption, "HVT-7000");
  Identity("HVT-7140,S2,V3.01");
  PressOk();
  EXPECT_EQ(form.BannerFunctionsLine1.caption, "AC / DC Withstanding Voltage");
  EXPECT_EQ(form.BannerLines, 2);
  EXPECT_TRUE(form.BannerFunctionsLine2.visible);
  EXPECT_EQ(form.BannerFunctionsLine2.caption, "Insulation Resistance / Ground Bond");
  EXPECT_EQ(form.BannerTesterLab.caption, "Tester");
  EXPECT_FALSE(form.NewFirmware);

  Identity("HVT-7230,S3,V2.05");
  // Still connected here, so the port is closed by hand, as in the firmware test.
  link.HVTCom.Close();
  link.State = LinkState::Closed;
  PressOk();
  EXPECT_EQ(form.BannerFunctionsLine2.caption, "Insulation Resistance");
}

TEST_F(ConnectionTest, FailedModeSettingsStillConnect) {
  // Only *IDN? is answered: the unanswered mode settings set CommandFailed but neither block the
  // connection nor show a box.
  device.SetResponder([](const std::string& line) {
    if (line == "*IDN?") return std::vector<ReplyPiece>{{"HVT-7240,S,V3\r\n", 5}};
    return std::vector<ReplyPiece>{};
  });
  PressOk();
  EXPECT_TRUE(link.Connected());
  EXPECT_TRUE(link.CommandFailed);
  EXPECT_TRUE(ui.boxes.empty());
}

// A line-lost event is ignored while the device line is still up; once it is down, two events give
// one box naming the model.
TEST_F(ConnectionTest, ALineLostWhileIdleIsReportedOnceAtOnce) {
  Identity("HVT-7240,SN1,V3.05");
  PressOk();
  ASSERT_TRUE(link.Connected());
  HVTComLineLost(link);
  EXPECT_TRUE(ui.boxes.empty()) << "the line is still there";
  device.lineUp = false;
  HVTComLineLost(link);
  HVTComLineLost(link);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"''HVT-7240'' ComPort Off_Line !"});
  EXPECT_FALSE(link.Connected());
  EXPECT_FALSE(form.ProDesPanel.enabled);
  EXPECT_EQ(form.StatusBar, " ComPort Off_Line ");
}

// While a test is running, the serial port menu leaves the panel hidden.
TEST_F(ConnectionTest, PanelDuringARunDoesNothing) {
  run.Phase = RunPhase::Running;
  SerialPortMenuClick(station);
  EXPECT_FALSE(form.ComPortPanel.visible);
}

// Opening the panel disables the pages; Cancel enables them again only if the link is connected.
TEST_F(ConnectionTest, CancelRestoresThePagesOnlyWhenConnected) {
  SerialPortMenuClick(station);
  SetComPortCancelBtnClick(link);
  EXPECT_FALSE(form.ComPortPanel.visible);
  EXPECT_FALSE(form.ProDesPanel.enabled);
  EXPECT_FALSE(form.TestStatusPanel.enabled);

  Identity("HVT-7240,S,V3.05");
  PressOk();
  SerialPortMenuClick(station);
  EXPECT_FALSE(form.ProDesPanel.enabled);
  SetComPortCancelBtnClick(link);
  EXPECT_TRUE(form.ProDesPanel.enabled);
  EXPECT_TRUE(form.TestStatusPanel.enabled);
}

// A second OK while connected reopens nothing: it shows a plain box, sets the new rate, sends no
// commands and leaves the status bar text as it was.
TEST_F(ConnectionTest, OkWhileConnectedOnlyChangesTheRate) {
  Identity("HVT-7240,S,V3.05");
  PressOk();
  const std::string status = form.StatusBar;
  const size_t linesBefore = device.lines.size();
  SerialPortMenuClick(station);
  form.BaudRate.index = 0;
  PressOk();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Com port have been opened!"});
  EXPECT_EQ(ui.boxes[0].icon, BoxIcon::None);
  EXPECT_EQ(port.BaudRate(), 9600);
  EXPECT_EQ(device.lines.size(), linesBefore);
  EXPECT_EQ(form.StatusBar, status);
  EXPECT_TRUE(form.ProDesPanel.enabled);
}

// The text given to the refused open is shown verbatim in the single box, and the panel closes
// even though nothing connected.
TEST_F(ConnectionTest, PortThatCannotOpenShowsThePlatformText) {
  port.RefuseOpen("Cannot open COM1 (/dev/ttyS0): Permission denied");
  PressOk();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Cannot open COM1 (/dev/ttyS0): Permission denied");
  EXPECT_FALSE(form.ComPortPanel.visible);
  EXPECT_FALSE(link.Connected());
  EXPECT_FALSE(form.ProDesPanel.enabled);
}

// A command sent with the line down drops the link but keeps the model; the next OK replaces it
// with the new identity, where V3.05 on HVT-7140 counts as new firmware.
TEST_F(ConnectionTest, AfterALinkLossTheNextOkIdentifiesAgain) {
  Identity("HVT-7110,S1,V3.05");
  PressOk();
  device.lineUp = false;
  SendCommand(link, "*CLS");
  EXPECT_FALSE(link.Connected());
  EXPECT_EQ(form.StatusBar, " ComPort Off_Line ");
  EXPECT_EQ(form.ModelName, "HVT-7110") << "kept until the next identification";

  device.lineUp = true;
  Identity("HVT-7140,S2,V3.05");
  PressOk();
  EXPECT_TRUE(link.Connected());
  EXPECT_EQ(form.ModelName, "HVT-7140");
  EXPECT_TRUE(form.NewFirmware);
}

// Baud index 7 is past the rate list: the index is stored, the port keeps 19200, and the status
// bar shows an empty rate field.
TEST_F(ConnectionTest, BaudIndexOutsideTheTableKeepsTheRate) {
  port.SetBaudRate(19200);
  ApplyBaudRate(link, 7);
  EXPECT_EQ(link.BaudIndex, 7);
  EXPECT_EQ(port.BaudRate(), 19200);
  ShowLinkStatus(link);
  EXPECT_NE(form.StatusBar.find("Baud Rate:   /"), std::string::npos);
}

}  // namespace
}  // namespace hvt

namespace hvt {
namespace {

// Identification against the in-process simulator with each of its faults.
struct FaultCase {
  const char* name;
  // Adjusts the simulator options to inject this case's fault before the instrument is built.
  void (*set)(sim::SimOptions&);
  // Expected Connected() after OK, and also the expected enabled state of the designer page.
  bool connected;
  // Expected message box texts in order; empty means no box at all.
  std::vector<std::string> messages;
  // Expected CommandFailed after identification.
  bool commandFailed;
};

// Lets gtest print a case by its name.
void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

class SimulatedIdentificationTest : public ::testing::TestWithParam<FaultCase> {};

// Each case builds its own simulator, UI, clock, folder and station instead of using FormTest, and
// presses OK with the form's default port and rate.
TEST_P(SimulatedIdentificationTest, Connect) {
  const FaultCase& c = GetParam();
  sim::SimOptions options;
  c.set(options);
  sim::Instrument instrument(options);
  testing::FakeUi ui;
  testing::VirtualClock clock;
  testing::TempFolder folder;
  testing::SimulatedStation simulated(ui, clock, instrument, folder.Path() / "HVT-7000");
  HvtForm& form = simulated.form;
  Link& link = simulated.link;
  SetComPortOkBtnClick(link);
  EXPECT_EQ(link.Connected(), c.connected);
  EXPECT_EQ(ui.Texts(), c.messages);
  EXPECT_EQ(link.CommandFailed, c.commandFailed);
  EXPECT_EQ(form.ProDesPanel.enabled, c.connected);
  if (c.connected) {
    // In each connected case the simulator reports this serial and a firmware that counts as new.
    EXPECT_EQ(form.SerialNumber, "SIM00001");
    EXPECT_TRUE(form.NewFirmware);
  } else {
    EXPECT_EQ(form.StatusBar, " ComPort Off_Line ");
  }
}

// Same text as kListMessage, expected for the unsupported model.
const char* const kList =
    "The Software for HVT-7110,HVT-7120,HVT-7130,HVT-7140,\n"
    "                                HVT-7230,HVT-7240,                  \n"
    "                                HVT-7310R,HVT-7320R,HVT-7330R. !";

// Each case's name becomes its test name. A cable pulled after the first command gives the
// empty-model message, while the larger counts name HVT-7240 and leave CommandFailed set.
INSTANTIATE_TEST_SUITE_P(
    Faults, SimulatedIdentificationTest,
    ::testing::Values(
        FaultCase{"Healthy", [](sim::SimOptions&) {}, true, {}, false},
        FaultCase{"NoIdentity",
                  [](sim::SimOptions& o) { o.noIdentity = true; },
                  false,
                  {"'''' ComPort Off_Line !"},
                  false},
        FaultCase{"UnsupportedModel",
                  [](sim::SimOptions& o) { o.model = "HVT-9999"; },
                  false,
                  {kList},
                  false},
        // A line without the identity's fields is asked again.
        FaultCase{
            "GarbledIdentity", [](sim::SimOptions& o) { o.garbleQuery = 1; }, true, {}, false},
        // Half an identity at the end of each wait is no identity: nothing is taken.
        FaultCase{"IdentitySplitAtTheEndOfTheWait",
                  [](sim::SimOptions& o) {
                    o.replyDelayMs = 140;
                    o.splitGapMs = 20;
                  },
                  false,
                  {"'''' ComPort Off_Line !"},
                  false},
        FaultCase{"IdentitySplitByALongGap",
                  [](sim::SimOptions& o) { o.splitGapMs = 200; },
                  false,
                  {"'''' ComPort Off_Line !"},
                  false},
        // A line lost during the mode settings is reported once and never connects.
        FaultCase{"CablePulledBeforeTheModeSettings",
                  [](sim::SimOptions& o) { o.closeAfterCommands = 2; },
                  false,
                  {"''HVT-7240'' ComPort Off_Line !"},
                  true},
        FaultCase{"CablePulledAtTheRunningTestCheck",
                  [](sim::SimOptions& o) { o.closeAfterCommands = 3; },
                  false,
                  {"''HVT-7240'' ComPort Off_Line !"},
                  true},
        FaultCase{"CablePulledDuringTheModeSettings",
                  [](sim::SimOptions& o) { o.closeAfterCommands = 4; },
                  false,
                  {"''HVT-7240'' ComPort Off_Line !"},
                  true},
        FaultCase{"FirstQueryUnanswered",
                  [](sim::SimOptions& o) { o.noReplyToQuery = 1; },
                  true,
                  {},
                  false},
        FaultCase{"SplitReplies", [](sim::SimOptions& o) { o.splitGapMs = 50; }, true, {}, false},
        // A repeat reads the late reply of the try before it.
        FaultCase{"RepliesLaterThanOneWait",
                  [](sim::SimOptions& o) { o.replyDelayMs = 400; },
                  true,
                  {},
                  false},
        FaultCase{"RepliesSlowerThanEveryWait",
                  [](sim::SimOptions& o) { o.replyDelayMs = 2000; },
                  false,
                  {"'''' ComPort Off_Line !"},
                  false},
        FaultCase{"CablePulledAtOnce",
                  [](sim::SimOptions& o) { o.closeAfterCommands = 1; },
                  false,
                  {"'''' ComPort Off_Line !"},
                  false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace hvt
