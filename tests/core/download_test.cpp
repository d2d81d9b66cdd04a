// The download: the exact lines of each parameter, the function preparation and the error
// check, and whole downloads against the simulated instrument on virtual time.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "designer/step_record.h"
#include "download/download.h"
#include "download/function_preparation.h"
#include "download/step_commands.h"
#include "form_fixture.h"
#include "link/port_panel.h"
#include "sim/instrument.h"
#include "station/step_timer.h"

namespace hvt {
namespace {

using testing::FakeUi;
using testing::ReplyPiece;

// A row of `function` with its defaults on `model`, and some cells changed.
RowCells Row(const char* model, const char* function,
             std::vector<std::pair<int, std::string>> cells = {}) {
  // Builds a throwaway station only to reach a form whose model is set, so that
  // ApplyFunctionDefaults fills row 1 with the defaults of that model and function.
  testing::FakeUi ui;
  testing::VirtualClock clock;
  testing::ScriptedDevice device;
  sim::ClockedPort port(clock, device);
  Station station(ui, clock, port);
  HvtForm& form = station.form;
  form.ModelName = model;
  // The step and function cells are set before the defaults are applied, and the caller's cells
  // are laid over the copy afterwards, so a cell given in `cells` always wins over a default.
  form.ProDesGrid.SetCell(kColStep, 1, "1");
  form.ProDesGrid.SetCell(kColFunction, 1, function);
  ApplyFunctionDefaults(form, 1, function);
  RowCells row;
  // Copies every column of row 1 into a RowCells, so the station built above can go out of scope
  // when this returns.
  for (int col = 0; col < kProDesColumns; ++col) row[col] = form.ProDesGrid.Cell(col, 1);
  for (auto& [col, text] : cells) row[col] = text;
  return row;
}

// The command of one column, or an empty one when none is sent.
ParameterCommand CommandOf(const RowCells& row, const char* model, int col) {
  // Returns the first command of `col` in the list. A column that yields no command gives a
  // default ParameterCommand, whose empty setting the cases read as nothing sent.
  for (const ParameterCommand& command : StepParameterCommands(row, FindModel(model), false)) {
    if (command.col == col) return command;
  }
  return {};
}

// Each case is one row and one column: the exact setting line and the reply text the instrument is
// expected to echo back.
TEST(StepCommandsTest, WorkedExamples) {
  struct Case {
    const char* name;
    const char* model;
    RowCells row;
    int col;
    const char* setting;  // empty: nothing is sent
    const char* expected;
  };
  // Most numbers go out with a trailing 05 after their digits (Volt 1.500 is sent as 1.50005),
  // while the Unguarded and OverBondVoltage cases go out bare (5.000, 200.0). Echoes are
  // zero-padded to the tester's width (30.0 mA on HVT-7110 is 030.0mA). An IR Hi_Set at its top
  // (10000 megohms on HVT-7130, 60.00 gigohms on HVT-7230) goes out as NULL.
  const Case cases[] = {
      {"Step7", "HVT-7240", Row("HVT-7240", "ACW", {{0, "7"}}), 0, "MANU:STEP 007", "007"},
      {"Step12", "HVT-7240", Row("HVT-7240", "ACW", {{0, "12"}}), 0, "MANU:STEP 012", "012"},
      {"Step100", "HVT-7240", Row("HVT-7240", "ACW", {{0, "100"}}), 0, "MANU:STEP 100", "100"},
      {"EmptyName", "HVT-7240", Row("HVT-7240", "ACW"), 1, "MANU:NAME MANU_NAME ", "MANU_NAME "},
      {"Name", "HVT-7240", Row("HVT-7240", "ACW", {{1, "Ins_1"}}), 1, "MANU:NAME Ins_1", "Ins_1"},
      {"Mode", "HVT-7240", Row("HVT-7240", "GB"), 2, "MANU:EDIT:MODE GB", "GB"},
      {"AcwVolt", "HVT-7240", Row("HVT-7240", "ACW", {{4, "1.500"}}), 4, "MANU:ACW:VOLT 1.50005",
       "1.500kV"},
      {"AcwVoltTopUnguarded", "HVT-7240", Row("HVT-7240", "ACW", {{4, "5.000"}}), 4,
       "MANU:ACW:VOLT 5.000", "5.000kV"},
      {"AcwFreq", "HVT-7240", Row("HVT-7240", "ACW", {{3, "60"}}), 3, "MANU:ACW:FREQ 60", "60 Hz"},
      {"DcwNoFreq", "HVT-7240", Row("HVT-7240", "DCW", {{3, "50"}}), 3, "", ""},
      {"SmallHiSet", "HVT-7240", Row("HVT-7240", "ACW", {{6, "0.500"}, {8, "0.100"}}), 6,
       "MANU:ACW:CHIS 0.50005", "0.500mA"},
      {"SmallLoSet", "HVT-7240", Row("HVT-7240", "ACW", {{6, "0.500"}, {8, "0.100"}}), 8,
       "MANU:ACW:CLOS 0.10005", "0.100mA"},
      {"SeriesAHiSet30", "HVT-7110", Row("HVT-7110", "ACW", {{6, "30.0"}, {8, "1.0"}}), 6,
       "MANU:ACW:CHIS 30.00005", "030.0mA"},
      {"SeriesALoSet1", "HVT-7110", Row("HVT-7110", "ACW", {{6, "30.0"}, {8, "1.0"}}), 8,
       "MANU:ACW:CLOS 1.00005", "001.0mA"},
      {"ArcOff", "HVT-7240", Row("HVT-7240", "ACW"), 14, "MANU:UTIL:ARCM OFF", "ARC OFF"},
      {"ArcOffNoValue", "HVT-7240", Row("HVT-7240", "ACW", {{15, "2.0"}}), 15, "", ""},
      {"ArcContinue", "HVT-7240", Row("HVT-7240", "ACW", {{14, "Continue"}, {15, "2.000"}}), 14,
       "MANU:UTIL:ARCM ON_CONT", "ARC ON_CONT"},
      {"ArcValue", "HVT-7240", Row("HVT-7240", "ACW", {{14, "Stop"}, {6, "5.00"}, {15, "3.00"}}),
       15, "MANU:ACW:ARCC 3.00005", "03.00mA"},
      {"FailContinue", "HVT-7240", Row("HVT-7240", "ACW"), 17, "MANU:UTIL:FAIL CONT", "CONTINUE"},
      {"FailHold", "HVT-7240", Row("HVT-7240", "ACW", {{17, "Hold"}}), 17, "MANU:UTIL:FAIL HOLD",
       "HOLD"},
      {"PassHold", "HVT-7240", Row("HVT-7240", "ACW", {{16, "On"}}), 16, "MANU:UTIL:PASS ON", "ON"},
      {"Ground", "HVT-7240", Row("HVT-7240", "DCW"), 19, "MANU:UTIL:GROUNDMODE OFF", "OFF"},
      {"EmptyRamp", "HVT-7240", Row("HVT-7240", "ACW", {{12, ""}}), 12, "MANU:RTIM 0", "000.0 S"},
      {"Ramp", "HVT-7240", Row("HVT-7240", "ACW", {{12, "1.5"}}), 12, "MANU:RTIM 1.50005",
       "001.5 S"},
      {"GbNoRamp", "HVT-7240", Row("HVT-7240", "GB", {{12, "1.0"}}), 12, "", ""},
      {"GbNoArc", "HVT-7240", Row("HVT-7240", "GB", {{14, "Continue"}}), 14, "", ""},
      {"IrTimer", "HVT-7240", Row("HVT-7240", "IR", {{13, "2.0"}}), 13, "MANU:IR:TTIM 2.00005",
       "002.0 S"},
      {"IrMegohmNull", "HVT-7130", Row("HVT-7130", "IR", {{6, "10000"}}), 6, "MANU:IR:RHIS NULL",
       "NULL"},
      {"IrMegohm", "HVT-7130", Row("HVT-7130", "IR", {{6, "100"}}), 6, "MANU:IR:RHIS 100", "0100M"},
      {"IrGigohmSmall", "HVT-7230", Row("HVT-7230", "IR", {{8, "0.500"}, {9, "G_ohm"}}), 8,
       "MANU:IR:RLOS 0.50005G", "0500M"},
      {"IrGigohmNull", "HVT-7230", Row("HVT-7230", "IR", {{6, "60.00"}}), 6, "MANU:IR:RHIS NULL",
       "NULL"},
      {"IrGigohmFive", "HVT-7230", Row("HVT-7230", "IR", {{6, "5.000"}}), 6,
       "MANU:IR:RHIS 5.00005G", "5.000G"},
      {"IrGigohmTwenty", "HVT-7230", Row("HVT-7230", "IR", {{6, "20.00"}}), 6,
       "MANU:IR:RHIS 20.00005G", "20.00G"},
      {"IrMegohmUnit", "HVT-7230", Row("HVT-7230", "IR"), 8, "MANU:IR:RLOS 1M", "0001M"},
      {"IrVolt", "HVT-7240", Row("HVT-7240", "IR", {{4, "0.500"}}), 4, "MANU:IR:VOLT 0.50005",
       "0.500kV"},
      {"GbCurrent", "HVT-7240", Row("HVT-7240", "GB", {{4, "25.00"}}), 4, "MANU:GB:CURR 25.00005",
       "25.00A"},
      {"GbGuarded", "HVT-7240", Row("HVT-7240", "GB", {{4, "25.00"}, {6, "100.0"}, {10, "0.0"}}), 6,
       "MANU:GB:RHIS 100.00005", "100.0m Ohm"},
      {"GbOverBondVoltage", "HVT-7240",
       Row("HVT-7240", "GB", {{4, "30.00"}, {6, "200.0"}, {10, "0.0"}}), 6, "MANU:GB:RHIS 200.0",
       "200.0m Ohm"},
  };
  // Checks every case, not only the first failure. The case name is streamed so a failure names
  // its row.
  for (const Case& c : cases) {
    const ParameterCommand command = CommandOf(c.row, c.model, c.col);
    EXPECT_EQ(command.setting, c.setting) << c.name;
    EXPECT_EQ(command.expected, c.expected) << c.name;
    // Only a sent setting has a query. The query is the keyword up to the first space plus "?", so
    // "MANU:STEP 007" expects "MANU:STEP?".
    if (*c.setting) {
      const std::string keyword =
          std::string(c.setting).substr(0, std::string(c.setting).find(' '));
      EXPECT_EQ(command.query, keyword + "?") << c.name;
    }
  }
}

// For a default ACW row on HVT-7240, columns 5, 7, 9, 11 and 15 produce no command, and the others
// come in column order.
TEST(StepCommandsTest, ColumnsGoInTheirOrderAndNoNumberIsNeverSent) {
  std::vector<int> order;
  for (const ParameterCommand& command :
       StepParameterCommands(Row("HVT-7240", "ACW"), FindModel("HVT-7240"), false)) {
    order.push_back(command.col);
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 6, 8, 10, 12, 13, 14, 16, 17, 18, 19}));
  // A timer cell that is no number is flagged with numberError and gets an empty setting, so it is
  // never written to the port.
  const ParameterCommand bad =
      CommandOf(Row("HVT-7240", "ACW", {{13, "abc"}}), "HVT-7240", kColTimer);
  EXPECT_TRUE(bad.numberError);
  EXPECT_EQ(bad.setting, "");
}

// A station on virtual time with the simulated instrument.
class DownloadTest : public ::testing::Test {
 protected:
  // Every test starts with a connected station on a default simulator. A test that needs other
  // simulator options calls Reset again.
  explicit DownloadTest(sim::SimOptions options = {}) { Reset(std::move(options)); }
  void Reset(sim::SimOptions options) {
    // The old station is released first. It was built on a reference to the old instrument, which
    // the next line destroys.
    simulated.reset();
    instrument = std::make_unique<sim::Instrument>(std::move(options));
    simulated = std::make_unique<testing::SimulatedStation>(ui, clock, *instrument,
                                                            folder.Path() / "HVT-7000");
    // These pointers point into the current station, so each Reset replaces them and earlier
    // copies must not be kept.
    form = &simulated->form;
    link = &simulated->link;
    run = &simulated->run;
    port = &simulated->port;
    // The port is connected before any test body runs. The boxes and written lines of that
    // connection are then cleared, so tests see only their own download.
    ASSERT_TRUE(simulated->ConnectPort());
    ui.boxes.clear();
    port->ClearWritten();
  }
  // A procedure of `count` default steps of `function`.
  void Steps(int count, const char* function = "ACW") {
    Grid& grid = form->ProDesGrid;
    // Steps start at row 1, so `count` steps need count + 1 rows.
    grid.SetRowCount(count + 1);
    for (int row = 1; row <= count; ++row) {
      grid.SetCell(kColFunction, row, function);
      ApplyFunctionDefaults(*form, row, function);
    }
    // The step cells are left to RenumberSteps, after every row has its function and defaults.
    RenumberSteps(grid);
  }
  void Load() {
    // The Load click only arms the step timer. One StepTimerTimer tick on virtual time is enough
    // for the tests below to see the whole download finish or end.
    ProDesLoadBtnClick(*form);
    EXPECT_TRUE(form->StepTimer.enabled);
    StepTimerTimer(*run);
  }
  // The lines written, without their line feeds.
  std::vector<std::string> Lines() const { return simulated->Lines(); }

  // Members are destroyed in reverse order, so `simulated` goes before the instrument it refers
  // to, and the temporary folder goes last.
  testing::TempFolder folder;
  FakeUi ui;
  testing::VirtualClock clock;
  std::unique_ptr<sim::Instrument> instrument;
  std::unique_ptr<testing::SimulatedStation> simulated;
  sim::ClockedPort* port = nullptr;
  HvtForm* form = nullptr;
  Link* link = nullptr;
  hvt::Run* run = nullptr;
};

TEST_F(DownloadTest, AOneStepProcedureIsLoaded) {
  Steps(1);
  Load();
  // The message is only built when the expectation fails, that is when a box exists, so at(0) then
  // shows the first box's text.
  EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.at(0).text;
  EXPECT_TRUE(run->Downloaded);
  EXPECT_FALSE(form->LoadParaHVTPanel.visible);
  EXPECT_FALSE(form->ProDesLoadBtn.enabled);
  EXPECT_TRUE(form->ProDesPanel.enabled);
  EXPECT_TRUE(form->PagesEnabled);
  // The caption keeps the last step loaded.
  EXPECT_EQ(form->LoadParaHVTPanel.caption, "Loading Parameter .......... Step 1");
  const std::vector<std::string> lines = Lines();
  ASSERT_GE(lines.size(), 3u);
  // The download begins with one *CLS and ends with an error query. Each setting is joined to its
  // query by ";:", as in "MANU:STEP 001;:MANU:STEP?".
  EXPECT_EQ(lines[0], "*CLS");
  EXPECT_EQ(lines[1], "MANU:STEP 001;:MANU:STEP?");
  EXPECT_EQ(lines.back(), "SYST:ERR?");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "*CLS"), 1);
  const sim::StepMemory& step = instrument->Step(1);
  EXPECT_EQ(step.function, "ACW");
  // The simulator holds the ACW defaults of the step: level 0.1 and Hi_Set 1.0.
  EXPECT_DOUBLE_EQ(step.Current().level, 0.1);
  EXPECT_DOUBLE_EQ(step.Current().hi, 1.0);
  EXPECT_EQ(ui.dialogs.size(), 0u);
  EXPECT_EQ(ui.processMessagesCalls, 1);
}

TEST_F(DownloadTest, EveryFunctionLoadsIntoTheSimulator) {
  Steps(4);
  const char* functions[] = {"ACW", "DCW", "IR", "GB"};
  for (int row = 1; row <= 4; ++row) {
    form->ProDesGrid.SetCell(kColFunction, row, functions[row - 1]);
    ApplyFunctionDefaults(*form, row, functions[row - 1]);
  }
  // Row 2 is the DCW step, so it is the one whose arc mode goes out as ON_CONT.
  form->ProDesGrid.SetCell(kColArcMode, 2, "Continue");
  form->ProDesGrid.SetCell(kColArcValue, 2, "2.000");
  form->ProDesGrid.SetCell(kColRamp, 1, "");
  Load();
  EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.at(0).text;
  EXPECT_TRUE(run->Downloaded);
  EXPECT_EQ(instrument->Step(3).function, "IR");
  // 50.00 G_ohm reaches the simulator as 50000 megohms.
  EXPECT_DOUBLE_EQ(instrument->Step(3).functions.at("IR").hi, 50000) << "50.00 G_ohm, in megohms";
  EXPECT_EQ(instrument->Step(2).arcMode, "ON_CONT");
  EXPECT_DOUBLE_EQ(instrument->Step(1).ramp, 0) << "an empty Ramp went out as 0";
}

TEST_F(DownloadTest, ASettingThatNeverVerifiesEndsTheDownloadAtItsStep) {
  Steps(5);
  // Step 3 is the only step with a volt of 9.000, so it is the only step whose setting never
  // echoes back as sent.
  form->ProDesGrid.SetCell(kColTestValue, 3, "9.000");  // beyond the tester: it keeps its value
  Load();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                            "Step3 ''Set Volt/Current'' parameter Setting or Quary error !"});
  EXPECT_FALSE(run->Downloaded);
  EXPECT_TRUE(form->ProDesLoadBtn.enabled);
  EXPECT_TRUE(form->ProDesPanel.enabled);
  EXPECT_FALSE(form->LoadParaHVTPanel.visible);
  // The grid selection moves to the cell that failed, so the operator lands on it.
  EXPECT_EQ(form->ProDesGrid.selection, (CellRange{kColTestValue, 3, kColTestValue, 3}));
  const std::vector<std::string> lines = Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "MANU:STEP 004;:MANU:STEP?"), 0)
      << "steps 4 and 5 are not sent";
  const auto volt9 = [](const std::string& line) { return line.rfind("MANU:ACW:VOLT 9", 0) == 0; };
  // The 9 kV setting appears four times before the download gives up, and the last line written is
  // one of those tries, with no SYST:ERR? after it.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), volt9), 4);
  EXPECT_TRUE(volt9(lines.back())) << "no error query follows";
}

// Each cell here is refused before step 3 is sent. Steps 1 and 2 may already have gone out.
TEST_F(DownloadTest, ACellTheTesterMayNotBeSentStopsTheDownloadBeforeItsStep) {
  const struct {
    int col;
    const char* text;
    const char* message;
  } cases[] = {
      {kColFreq, "55", "Step3 ''Freq.(Hz)'' ''55'' is not one of 50, 60 !"},
      {kColFreq, "50;:*RMTOFF",
       "Step3 ''Freq.(Hz)'' holds a \";\" or a control character, never sent !"},
      {kColStepName, "A\x1b",
       "Step3 ''Step_Name'' holds a \";\" or a control character, never sent !"},
      {kColFunction, "XYZ", "Step3 ''Function'' ''XYZ'' is not one of ACW, DCW, IR, GB !"},
      {kColFailMode, "Halt", "Step3 ''Fail_Mode'' ''Halt'' is not one of Continue, Hold, Stop !"},
      {kColStep, "101", "Step3 ''Step'' ''101'' is no step number from 1 to 100 !"},
      {kColStep, "2", "Step3 ''Step'' ''2'' is the number of step 2 as well !"},
  };
  // Each case clears the boxes and the written lines, and rebuilds five default steps, so one
  // case's cell does not carry into the next.
  for (const auto& c : cases) {
    ui.boxes.clear();
    port->ClearWritten();
    Steps(5);
    form->ProDesGrid.SetCell(c.col, 3, c.text);
    Load();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.message}) << c.text;
    EXPECT_FALSE(run->Downloaded) << c.text;
    const std::vector<std::string> lines = Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "MANU:STEP 003;:MANU:STEP?"), 0) << c.text;
    // Checks every line written, so neither the joined command nor the escape byte went out in any
    // form.
    for (const std::string& line : lines) {
      EXPECT_EQ(line.find("RMTOFF"), std::string::npos) << line;
      EXPECT_EQ(line.find('\x1b'), std::string::npos) << c.text;
    }
  }
}

TEST(FunctionPreparationTest, TheHighLimitDecidesTheZeroForms) {
  FakeUi ui;
  testing::VirtualClock clock;
  // The scripted device answers a bare "MANU:ACW:CHIS?" with a Hi_Set of 05.00mA. It answers each
  // "setting;:query" line with the echo mapped to its query, or "?" for a query not in the map.
  // Any other line gets no reply.
  testing::ScriptedDevice device([](const std::string& line) {
    if (line == "MANU:ACW:CHIS?") return std::vector<ReplyPiece>{{"05.00mA\r\n", 5}};
    const size_t query = line.find(";:");
    if (query == std::string::npos) return std::vector<ReplyPiece>{};
    static const std::map<std::string, std::string> replies = {
        {"MANU:RTIM?", "000.1 S"},    {"MANU:ACW:TTIM?", "000.5 S"}, {"MANU:ACW:CLOS?", "00.00mA"},
        {"MANU:ACW:REF?", "00.00mA"}, {"MANU:ACW:ARCC?", "01.00mA"},
    };
    const auto it = replies.find(line.substr(query + 2));
    return std::vector<ReplyPiece>{{(it == replies.end() ? "?" : it->second) + "\r\n", 5}};
  });
  sim::ClockedPort port(clock, device);
  Station station(ui, clock, port);
  HvtForm& form = station.form;
  Link& link = station.link;
  std::string error;
  port.Open(error);
  form.ModelName = "HVT-7110";
  form.ProDesGrid.SetCell(kColFunction, 1, "ACW");
  // The high limit is queried first. Its two-decimal form 05.00mA makes the zero Lo_Set and Ref go
  // out as 0.00.
  ResetFunctionDefaults(link, 1);
  EXPECT_EQ(device.lines, (std::vector<std::string>{
                              "MANU:ACW:CHIS?",
                              "MANU:RTIM 0.1;:MANU:RTIM?",
                              "MANU:ACW:TTIM 0.5;:MANU:ACW:TTIM?",
                              "MANU:ACW:CLOS 0.00;:MANU:ACW:CLOS?",
                              "MANU:ACW:REF 0.00;:MANU:ACW:REF?",
                              "MANU:ACW:ARCC 1.00;:MANU:ACW:ARCC?",
                          }));
  EXPECT_FALSE(link.CommandFailed);

  device.lines.clear();
  form.ProDesGrid.SetCell(kColFunction, 1, "IR");
  ResetFunctionDefaults(link, 1);  // a model with no IR sends nothing
  EXPECT_TRUE(device.lines.empty());
}

TEST(FunctionPreparationTest, ErrorCodesAndTheirLabels) {
  struct Case {
    // "32" with no comma yields no code and counts as clean. "-100" is not reported either.
    const char* reply;  // empty: no reply at all
    const char* model;
    int step;
    const char* message;  // empty: no error
  };
  const Case cases[] = {
      {"0,No Error", "HVT-7240", 1, ""},
      {"-100,Command error", "HVT-7240", 1, ""},
      {"", "HVT-7240", 1, ""},
      {"32,Hi_Set", "HVT-7240", 2, "Step2 ''Hi_Set'' parameter setting error !"},
      {"23,x", "HVT-7240", 5, "Step5parameter setting error !"},
      {"27,x", "HVT-7240", 4, "Step4GBV > 5.4Vparameter setting error !"},
      {"26,x", "HVT-7120", 1, "Step1DCW Over 50Wparameter setting error !"},
      {"26,x", "HVT-7320R", 1, "Step1DCW Over 100Wparameter setting error !"},
      {"26,x", "HVT-7310R", 1, "Step1parameter setting error !"},
      {"32", "HVT-7240", 1, ""},  // no comma: no code
  };
  for (const Case& c : cases) {
    FakeUi ui;
    testing::VirtualClock clock;
    const std::string reply = c.reply;
    testing::ScriptedDevice device([reply](const std::string&) {
      if (reply.empty()) return std::vector<ReplyPiece>{};
      return std::vector<ReplyPiece>{{reply + "\r\n", 5}};
    });
    sim::ClockedPort port(clock, device);
    Station station(ui, clock, port);
    HvtForm& form = station.form;
    Link& link = station.link;
    std::string error;
    port.Open(error);
    form.ModelName = c.model;
    // The panel is made visible first, so the test can see an error hide it.
    form.LoadParaHVTPanel.visible = true;
    // CheckInstrumentError returns true for a clean step, and CommandFailed is always set to its
    // opposite.
    const bool clean = CheckInstrumentError(link, c.step);
    // Code 26 gets its watt label only on HVT-7120 and HVT-7320R, and no label on HVT-7310R. Codes
    // 23 and 26 get no quoted column name.
    EXPECT_EQ(clean, !*c.message) << c.reply;
    EXPECT_EQ(link.CommandFailed, !clean) << c.reply;
    if (*c.message) {
      EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.message}) << c.reply;
      EXPECT_FALSE(form.LoadParaHVTPanel.visible);
    }
    if (reply.empty()) {
      // With no reply at all, the error query is asked four times before the step counts as clean.
      EXPECT_EQ(device.lines.size(), 4u) << "asked four times";
    }
  }
  // Only the end of the label for code 25 is pinned, to the word "seconds".
  const std::string label25 = ErrorCodeLabel(25, FindModel("HVT-7240"));
  EXPECT_EQ(label25.substr(label25.size() - 7), "seconds");
}

// Simulator options under which the error query reports `code` once step `step` has been sent.
sim::SimOptions ErrorAfterStep(int step, int code) {
  sim::SimOptions options;
  options.errorAfterStep = step;
  options.errorCode = code;
  return options;
}

TEST_F(DownloadTest, AnInstrumentErrorEndsTheDownload) {
  // Step 2's error stops the download before step 3 is sent.
  Reset(ErrorAfterStep(2, 32));
  Steps(3);
  Load();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Step2 ''Hi_Set'' parameter setting error !"});
  EXPECT_FALSE(run->Downloaded);
  const std::vector<std::string> lines = Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "MANU:STEP 003;:MANU:STEP?"), 0);

  Reset(ErrorAfterStep(1, 23));
  Steps(1);
  Load();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Step1parameter setting error !"});
  EXPECT_FALSE(run->Downloaded);
}

// The instrument never answers "SYST:ERR?": the step counts as free of errors.
class SilentErrorQueue : public sim::LineDevice {
 public:
  explicit SilentErrorQueue(sim::LineDevice& inner) : inner_(inner) {}
  // Only a chunk that is exactly "SYST:ERR?\n" is dropped. Every other chunk, and every reply,
  // passes through to the wrapped device.
  void Receive(std::int64_t now, const std::string& bytes) override {
    if (bytes != "SYST:ERR?\n") inner_.Receive(now, bytes);
  }
  std::string Transmit(std::int64_t now) override { return inner_.Transmit(now); }

 private:
  sim::LineDevice& inner_;
};

// No steps are set, so the form's default procedure is what gets downloaded.
TEST(DownloadWithoutErrorQueueTest, NoAnswerToTheErrorQueryIsNoError) {
  FakeUi ui;
  testing::VirtualClock clock;
  sim::Instrument instrument({});
  SilentErrorQueue silent(instrument);
  testing::TempFolder folder;
  testing::SimulatedStation simulated(ui, clock, silent, folder.Path() / "HVT-7000");
  HvtForm& form = simulated.form;
  Link& link = simulated.link;
  hvt::Run& run = simulated.run;
  // The port is connected through the port panel's OK button, not through ConnectPort.
  SetComPortOkBtnClick(link);
  ProDesLoadBtnClick(form);
  StepTimerTimer(run);
  EXPECT_TRUE(run.Downloaded);
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(DownloadTest, ALinePulledMidDownloadEndsItOnceOffLine) {
  sim::SimOptions options;
  // The simulator closes the line after 60 commands, which falls inside a five-step download.
  options.closeAfterCommands = 60;
  Reset(options);
  Steps(5);
  Load();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"''HVT-7240'' ComPort Off_Line !"});
  EXPECT_FALSE(run->Downloaded);
  EXPECT_FALSE(link->Connected());
  EXPECT_FALSE(form->LoadParaHVTPanel.visible);
  EXPECT_TRUE(form->PagesEnabled);
  // Once off line, the pages are enabled but the designer panel stays disabled until a new
  // connection.
  EXPECT_FALSE(form->ProDesPanel.enabled) << "not connected: the pages stay disabled";
  EXPECT_EQ(form->StatusBar, " ComPort Off_Line ");
}

}  // namespace
}  // namespace hvt
