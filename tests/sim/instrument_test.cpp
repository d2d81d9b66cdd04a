// The simulated tester on virtual time: reply forms, refusals and conflicts, tests and
// measurement lines, and every fault.
#include "sim/instrument.h"

#include <gtest/gtest.h>

#include <vector>

namespace hvt::sim {
namespace {

// Sends lines 150 ms apart and returns what came back after each.
class Bench {
 public:
  // Owns the instrument and a virtual clock `now` in milliseconds that only Send (or a test)
  // moves.
  explicit Bench(SimOptions options) : instrument(std::move(options)) {}
  // Delivers the line with its line feed at `now`, moves the clock on by `waitMs`, and returns all
  // the instrument has to send by then; a reply due later than that is not in the result and is
  // still pending.
  std::string Send(const std::string& line, int waitMs = 150) {
    instrument.Receive(now, line + "\n");
    now += waitMs;
    return instrument.Transmit(now);
  }
  Instrument instrument;
  std::int64_t now = 0;
};

// Default options with only the model changed.
SimOptions Model(const char* model) {
  SimOptions options;
  options.model = model;
  return options;
}

// One query case: `before` lines set up state, such as a range, that the reply to `line` depends
// on.
struct ReplyCase {
  const char* model;
  std::vector<const char*> before;  // lines sent first
  const char* line;
  const char* reply;  // without "\r\n"
};

// The replies show the fixed field widths: a step number is zero-padded to three digits ("7" reads
// "007"), a name padded with blanks to ten characters, and a current keeps its width by giving up
// decimals as it grows: 0.5 reads "0.500mA", 5 "05.00mA", 30 "030.0mA".
TEST(InstrumentTest, ReplyForms) {
  const ReplyCase cases[] = {
      {"HVT-7240", {}, "*IDN?", "HVT-7240,SIM00001,V3.05"},
      {"HVT-7240", {}, "MANU:STEP 7;:MANU:STEP?", "007"},
      {"HVT-7240", {}, "MANU:STEP 012;:MANU:STEP?", "012"},
      {"HVT-7240", {}, "MANU:STEP 100;:MANU:STEP?", "100"},
      {"HVT-7240", {}, "MANU:NAME ab_12;:MANU:NAME?", "ab_12     "},
      {"HVT-7240", {}, "MANU:NAME MANU_NAME ;:MANU:NAME?", "MANU_NAME "},
      {"HVT-7240", {}, "MANU:EDIT:MODE GB;:MANU:EDIT:MODE?", "GB"},
      {"HVT-7240", {}, "MANU:ACW:FREQ 50;:MANU:ACW:FREQ?", "50 Hz"},
      {"HVT-7110", {}, "MANU:ACW:VOLT 1.50005;:MANU:ACW:VOLT?", "1.500kV"},
      {"HVT-7110", {}, "MANU:ACW:CHIS 0.50005;:MANU:ACW:CHIS?", "0.500mA"},
      {"HVT-7110", {}, "MANU:ACW:CHIS 5.00005;:MANU:ACW:CHIS?", "05.00mA"},
      {"HVT-7110", {}, "MANU:ACW:CHIS 30.00005;:MANU:ACW:CHIS?", "030.0mA"},
      {"HVT-7110", {"MANU:ACW:CHIS 30"}, "MANU:ACW:CLOS 1.00005;:MANU:ACW:CLOS?", "001.0mA"},
      {"HVT-7110", {"MANU:ACW:CHIS 5"}, "MANU:ACW:REF 0.00;:MANU:ACW:REF?", "00.00mA"},
      {"HVT-7110", {"MANU:ACW:CHIS 5"}, "MANU:ACW:ARCC 1.00;:MANU:ACW:ARCC?", "01.00mA"},
      {"HVT-7310R", {"MANU:ACW:CHIS 20"}, "MANU:ACW:ARCC 2.0;:MANU:ACW:ARCC?", "002.0mA"},
      {"HVT-7120", {}, "MANU:DCW:VOLT 6.1;:MANU:DCW:VOLT?", "6.100kV"},
      {"HVT-7240", {}, "MANU:RTIM 0.1;:MANU:RTIM?", "000.1 S"},
      {"HVT-7240", {}, "MANU:ACW:TTIM 0.5;:MANU:ACW:TTIM?", "000.5 S"},
      {"HVT-7240", {}, "MANU:UTIL:ARCM ON_CONT;:MANU:UTIL:ARCM?", "ARC ON_CONT"},
      {"HVT-7240", {}, "MANU:UTIL:ARCM OFF;:MANU:UTIL:ARCM?", "ARC OFF"},
      {"HVT-7240", {}, "MANU:UTIL:PASS ON;:MANU:UTIL:PASS?", "ON"},
      {"HVT-7240", {}, "MANU:UTIL:FAIL CONT;:MANU:UTIL:FAIL?", "CONTINUE"},
      {"HVT-7240", {}, "MANU:UTIL:FAIL HOLD;:MANU:UTIL:FAIL?", "HOLD"},
      {"HVT-7240", {}, "MANU:UTIL:MAXH OFF;:MANU:UTIL:MAXH?", "OFF"},
      {"HVT-7240", {}, "MANU:UTIL:GROUNDMODE ON;:MANU:UTIL:GROUNDMODE?", "ON"},
      {"HVT-7130", {}, "MANU:IR:RHIS 100;:MANU:IR:RHIS?", "0100M"},
      {"HVT-7130", {}, "MANU:IR:RHIS NULL;:MANU:IR:RHIS?", "NULL"},
      {"HVT-7130", {}, "MANU:IR:RLOS 1;:MANU:IR:RLOS?", "0001M"},
      {"HVT-7130", {}, "MANU:IR:REF 0;:MANU:IR:REF?", "0000M"},
      {"HVT-7230", {}, "MANU:IR:RLOS 0.50005G;:MANU:IR:RLOS?", "0500M"},
      {"HVT-7230", {}, "MANU:IR:RHIS 5.00005G;:MANU:IR:RHIS?", "5.000G"},
      {"HVT-7230", {}, "MANU:IR:RHIS 20.00005G;:MANU:IR:RHIS?", "20.00G"},
      {"HVT-7230", {}, "MANU:IR:RLOS 1M;:MANU:IR:RLOS?", "0001M"},
      {"HVT-7230", {}, "MANU:IR:VOLT 0.50005;:MANU:IR:VOLT?", "0.500kV"},
      {"HVT-7240", {}, "MANU:GB:CURR 25.00005;:MANU:GB:CURR?", "25.00A"},
      {"HVT-7240", {}, "MANU:GB:RHIS 100.00005;:MANU:GB:RHIS?", "100.0m Ohm"},
      {"HVT-7240", {}, "MANU:GB:RLOS 0.0;:MANU:GB:RLOS?", "000.0m Ohm"},
      {"HVT-7240", {}, "MANU:GB:TTIM 2.00005;:MANU:GB:TTIM?", "002.0 S"},
      {"HVT-7240", {}, "TEST:RET ON;:TEST:RET?", "ON"},
      {"HVT-7240", {}, "MAIN:FUNC MANU;:MAIN:FUNC?", "MANU MODE"},
      {"HVT-7240", {}, "FUNC:TEST?", "TEST OFF"},
      {"HVT-7240", {}, "SYST:ERR?", "0,No Error"},
      {"HVT-7240", {}, "SYST:LCD:CONT 3;:SYST:LCD:CONT?", "3"},
      {"HVT-7240", {}, "SYST:LCD:BRIG 1;:SYST:LCD:BRIG?", "1"},
      {"HVT-7240", {}, "SYST:BUZZ:PSOUND OFF;:SYST:BUZZ:PSOUND?", "OFF"},
      {"HVT-7240", {}, "SYST:BUZZ:FSOUND ON;:SYST:BUZZ:FSOUND?", "ON"},
      {"HVT-7240", {}, "SYST:BUZZ:PTIM 2;:SYST:BUZZ:PTIM?", "002.0 S"},
      {"HVT-7240", {}, "SYST:BUZZ:FTIM 0.5;:SYST:BUZZ:FTIM?", "000.5 S"},
      {"HVT-7240", {}, "SYST:LCD:CONT?", "5"},
  };
  // A fresh Bench for each case, so no setting of one case leaks into the next; a `before` line
  // such as "MANU:ACW:CHIS 30" changes the form the next value reads back in, "001.0mA" instead of
  // a finer one.
  for (const auto& c : cases) {
    Bench bench(Model(c.model));
    for (const char* line : c.before) bench.Send(line);
    EXPECT_EQ(bench.Send(c.line), std::string(c.reply) + "\r\n") << c.model << " " << c.line;
  }
}

// A command without a query produces no output at all, not even an empty line.
TEST(InstrumentTest, SilentCommands) {
  Bench bench(Model("HVT-7240"));
  EXPECT_EQ(bench.Send("*CLS"), "");
  EXPECT_EQ(bench.Send("*RMTOFF"), "");
  EXPECT_EQ(bench.Send("MANU:ACW:VOLT 1"), "");
}

// The lines to send, the last being the one to judge, and the start of the error reply expected
// after them; "0," means the lines were accepted.
struct ErrorCase {
  const char* model;
  std::vector<const char*> lines;
  const char* error;  // the SYST:ERR? reply
};

// The cases come in pairs around a limit: on the HVT-7120, DCW CHIS 10.5 with VOLT 5 is refused
// with 26 while CHIS 10 is accepted; on the HVT-7240, GB RHIS 190 at CURR 30 gives 27 while 180 is
// accepted.
TEST(InstrumentTest, RefusalsAndConflictsReachTheErrorQueue) {
  const ErrorCase cases[] = {
      {"HVT-7120", {"MANU:EDIT:MODE DCW", "MANU:DCW:CHIS 10.5", "MANU:DCW:VOLT 5"}, "26,"},
      {"HVT-7120", {"MANU:EDIT:MODE DCW", "MANU:DCW:CHIS 10", "MANU:DCW:VOLT 5"}, "0,"},
      {"HVT-7320R", {"MANU:EDIT:MODE DCW", "MANU:DCW:CHIS 20.5", "MANU:DCW:VOLT 5"}, "26,"},
      {"HVT-7240", {"MANU:EDIT:MODE GB", "MANU:GB:CURR 30", "MANU:GB:RHIS 190"}, "27,"},
      {"HVT-7240", {"MANU:EDIT:MODE GB", "MANU:GB:CURR 30", "MANU:GB:RHIS 180"}, "0,"},
      {"HVT-7110", {"MANU:ACW:CHIS 35", "MANU:RTIM 100", "MANU:ACW:TTIM 150"}, "25,"},
      {"HVT-7110", {"MANU:ACW:CHIS 35", "MANU:RTIM 100", "MANU:ACW:TTIM 140"}, "0,"},
      {"HVT-7230", {"MANU:ACW:CHIS 90", "MANU:RTIM 100", "MANU:ACW:TTIM 150"}, "25,"},
      {"HVT-7110", {"MANU:ACW:CHIS 50"}, "32,"},
      {"HVT-7120", {"MANU:EDIT:MODE DCW", "MANU:DCW:CHIS 11.5"}, "32,"},
      {"HVT-7110", {"MANU:EDIT:MODE DCW"}, "24,"},
      {"HVT-7110", {"MANU:ACW:VOLT 5.2"}, "30,"},
      {"HVT-7110", {"MANU:ACW:CLOS 0.6"}, "33,"},
      {"HVT-7110", {"MANU:ACW:ARCC 2.5"}, "38,"},
      {"HVT-7110", {"MANU:NAME 1ab"}, "22,"},
      {"HVT-7110", {"MANU:ACW:TTIM 0.4"}, "40,"},
      {"HVT-7110", {"MANU:RTIM 1000"}, "39,"},
      {"HVT-7140", {"MANU:GB:CURR 2"}, "31,"},
  };
  for (const auto& c : cases) {
    Bench bench(Model(c.model));
    for (const char* line : c.lines) bench.Send(line);
    // Only the code and comma are compared, so the message text after them is free.
    EXPECT_EQ(bench.Send("SYST:ERR?").substr(0, std::string(c.error).size()), c.error)
        << c.model << " " << c.lines.back();
    // Reading an error removes it from the queue, so the next query reports none.
    EXPECT_EQ(bench.Send("SYST:ERR?"), "0,No Error\r\n") << "reported once";
  }
}

// A refused setting leaves the old value in place: CHIS 5 stays "05.00mA" after CHIS 50 is refused
// on this model, and *CLS empties the error queue of that refusal.
TEST(InstrumentTest, ARefusedSettingKeepsTheOldValue) {
  Bench bench(Model("HVT-7110"));
  bench.Send("MANU:ACW:CHIS 5");
  EXPECT_EQ(bench.Send("MANU:ACW:CHIS 50;:MANU:ACW:CHIS?"), "05.00mA\r\n");
  bench.Send("*CLS");
  EXPECT_EQ(bench.Send("SYST:ERR?"), "0,No Error\r\n");
}

// Ramp 1 s plus timer 2 s: a test started at 10000 ms sends OK at 13000, not at 12999, and reads
// TEST OFF after it.
TEST(InstrumentTest, TestEndsWithOkAfterRampAndTimerButNotBeforeSixTenths) {
  Bench bench(Model("HVT-7110"));
  bench.Send("TEST:RET ON");
  bench.Send("MANU:RTIM 1");
  bench.Send("MANU:ACW:TTIM 2");
  bench.now = 10000;
  // A 450 ms wait still returns only the test state, since the OK is due much later.
  EXPECT_EQ(bench.Send("FUNC:TEST ON;:FUNC:TEST?", 450), "TEST ON\r\n");
  // Transmit alone asks for output at a given time without sending anything.
  EXPECT_EQ(bench.instrument.Transmit(12999), "");
  EXPECT_EQ(bench.instrument.Transmit(13000), "OK\r\n");
  bench.now = 13000;
  EXPECT_EQ(bench.Send("FUNC:TEST?"), "TEST OFF\r\n");

  // At speed 100 the OK comes at 600 ms and not at 599, the six tenths the test name bounds it by.
  SimOptions fast = Model("HVT-7110");
  fast.speed = 100;
  Bench quick(fast);
  quick.Send("TEST:RET ON");
  quick.now = 0;
  EXPECT_EQ(quick.Send("FUNC:TEST ON;:FUNC:TEST?", 450), "TEST ON\r\n");
  EXPECT_EQ(quick.instrument.Transmit(599), "");
  EXPECT_EQ(quick.instrument.Transmit(600), "OK\r\n");
}

// Without TEST:RET ON the end of a test is never announced, even 100 s later.
TEST(InstrumentTest, NoOkNoticeWithoutTestReturn) {
  Bench bench(Model("HVT-7110"));
  bench.Send("FUNC:TEST ON");
  EXPECT_EQ(bench.instrument.Transmit(100000), "");
}

// Stopping a running test sends OK and then the TEST OFF reply in one read; the end notice that
// was pending is dropped, and stopping again gives only TEST OFF.
TEST(InstrumentTest, StopDuringATestAnswersOkThenTestOff) {
  Bench bench(Model("HVT-7110"));
  bench.Send("TEST:RET ON");
  bench.Send("FUNC:TEST ON");
  EXPECT_EQ(bench.Send("FUNC:TEST OFF;:FUNC:TEST?"), "OK\r\nTEST OFF\r\n");
  EXPECT_EQ(bench.instrument.Transmit(100000), "") << "the end notice is cancelled";
  EXPECT_EQ(bench.Send("FUNC:TEST OFF;:FUNC:TEST?"), "TEST OFF\r\n");
}

// A model, settings sent before the test, the judgement scenario, and the exact measurement line
// expected.
struct MeasureCase {
  const char* model;
  std::vector<const char*> setup;
  Scenario scenario;
  const char* line;
};

// Each line is 38 characters with CR LF: function padded to four, judgement in four (" HI "
// centred), output, reading padded to nine, and time. In these cases a passing reading lies midway
// between the limits, e.g. IR 1000 M and 100 M give 0550M, and the failing one at 1.1 × the high
// limit, 20 mA giving 022.0mA.
TEST(InstrumentTest, MeasurementLinesHave38Characters) {
  const MeasureCase cases[] = {
      {"HVT-7110",
       {"MANU:ACW:VOLT 1.5", "MANU:ACW:CHIS 0.5"},
       Scenario::AllPass,
       "ACW ,PASS,1.500kV,0.250mA  ,T=001.0S\r\n"},
      {"HVT-7110",
       {"MANU:ACW:CHIS 20"},
       Scenario::AllFailHi,
       "ACW , HI ,0.500kV,022.0mA  ,T=001.0S\r\n"},
      {"HVT-7120",
       {"MANU:EDIT:MODE DCW", "MANU:DCW:VOLT 2", "MANU:DCW:CHIS 5"},
       Scenario::AllPass,
       "DCW ,PASS,2.000kV,02.50mA  ,T=001.0S\r\n"},
      {"HVT-7130",
       {"MANU:EDIT:MODE IR", "MANU:IR:RHIS 1000", "MANU:IR:RLOS 100"},
       Scenario::AllPass,
       "IR  ,PASS,0.500kV,0550M Ohm,T=001.0S\r\n"},
      {"HVT-7230",
       {"MANU:EDIT:MODE IR", "MANU:IR:RHIS NULL"},
       Scenario::AllPass,
       "IR  ,PASS,0.500kV,>50.0GOhm,T=001.0S\r\n"},
      {"HVT-7230",
       {"MANU:EDIT:MODE IR", "MANU:IR:RHIS 10G", "MANU:IR:RLOS 1G"},
       Scenario::AllPass,
       "IR  ,PASS,0.500kV,5.500GOhm,T=001.0S\r\n"},
      {"HVT-7230",
       {"MANU:EDIT:MODE IR", "MANU:IR:RHIS 500M", "MANU:IR:RLOS 100M"},
       Scenario::AllPass,
       "IR  ,PASS,0.500kV, 0300MOhm,T=001.0S\r\n"},
      {"HVT-7240",
       {"MANU:EDIT:MODE GB", "MANU:GB:CURR 25", "MANU:GB:TTIM 2"},
       Scenario::AllPass,
       "GB  ,PASS,25.00A ,050.0mOhm,T=002.0S\r\n"},
  };
  for (const auto& c : cases) {
    SimOptions options = Model(c.model);
    options.scenario = c.scenario;
    Bench bench(options);
    for (const char* line : c.setup) bench.Send(line);
    // 3000 ms lets the test end before MEAS? is sent.
    bench.Send("FUNC:TEST ON", 3000);
    const std::string reply = bench.Send("MEAS?");
    EXPECT_EQ(reply, c.line) << c.model << " " << c.setup.back();
    EXPECT_EQ(reply.size(), 38u);
  }
}

// Characters 5 to 8 of a measurement line are the judgement field; Alternate gives PASS, HI, PASS
// for three tests in a row.
TEST(InstrumentTest, JudgementScenarios) {
  SimOptions alternate = Model("HVT-7110");
  alternate.scenario = Scenario::Alternate;
  Bench bench(alternate);
  std::vector<std::string> judgements;
  for (int test = 0; test < 3; ++test) {
    bench.Send("FUNC:TEST ON", 3000);
    judgements.push_back(bench.Send("MEAS?").substr(5, 4));
  }
  EXPECT_EQ(judgements, (std::vector<std::string>{"PASS", " HI ", "PASS"}));

  // PerStep takes the judgement from the map by the current step number; a step not in the map,
  // here step 1, passes.
  SimOptions perStep = Model("HVT-7110");
  perStep.scenario = Scenario::PerStep;
  perStep.perStepJudgement[2] = "LO";
  Bench steps(perStep);
  steps.Send("MANU:STEP 2");
  steps.Send("FUNC:TEST ON", 3000);
  EXPECT_EQ(steps.Send("MEAS?").substr(5, 4), " LO ");
  steps.Send("MANU:STEP 1");
  steps.Send("FUNC:TEST ON", 3000);
  EXPECT_EQ(steps.Send("MEAS?").substr(5, 4), "PASS");
}

TEST(InstrumentTest, Faults) {
  {
    SimOptions options = Model("HVT-7240");
    // noReplyToQuery = 2 silences only the second query: the first and third are answered.
    options.noReplyToQuery = 2;
    Bench bench(options);
    EXPECT_NE(bench.Send("*IDN?"), "");
    EXPECT_EQ(bench.Send("*IDN?"), "");
    EXPECT_NE(bench.Send("*IDN?"), "");
  }
  {
    SimOptions options = Model("HVT-7240");
    // garbleQuery = 1 alters the first reply but still ends it with CR LF, so a reader sees a
    // complete but wrong line.
    options.garbleQuery = 1;
    Bench bench(options);
    const std::string reply = bench.Send("TEST:RET?");
    EXPECT_NE(reply, "OFF\r\n");
    EXPECT_EQ(reply.substr(reply.size() - 2), "\r\n");
  }
  {
    SimOptions options = Model("HVT-7240");
    // splitGapMs = 50 sends the reply in two parts 50 ms apart: one by 10 ms, the rest by 60 ms,
    // together the whole reply.
    options.splitGapMs = 50;
    Bench bench(options);
    bench.instrument.Receive(0, "*IDN?\n");
    const std::string first = bench.instrument.Transmit(10);
    const std::string second = bench.instrument.Transmit(60);
    EXPECT_FALSE(first.empty());
    EXPECT_FALSE(second.empty());
    EXPECT_EQ(first + second, "HVT-7240,SIM00001,V3.05\r\n");
  }
  {
    SimOptions options = Model("HVT-7240");
    // replyDelayMs = 300 holds the reply back: nothing after 150 ms, all of it at 300 ms.
    options.replyDelayMs = 300;
    Bench bench(options);
    EXPECT_EQ(bench.Send("*IDN?"), "");
    EXPECT_EQ(bench.instrument.Transmit(300), "HVT-7240,SIM00001,V3.05\r\n");
  }
  {
    SimOptions options = Model("HVT-7240");
    // errorAfterStep = 3 puts errorCode into the queue once step 3 is selected, and only once.
    options.errorAfterStep = 3;
    options.errorCode = 33;
    Bench bench(options);
    EXPECT_EQ(bench.Send("SYST:ERR?"), "0,No Error\r\n");
    bench.Send("MANU:STEP 3");
    EXPECT_EQ(bench.Send("SYST:ERR?").substr(0, 3), "33,");
    EXPECT_EQ(bench.Send("SYST:ERR?"), "0,No Error\r\n");
  }
  {
    SimOptions options = Model("HVT-7240");
    // noIdentity leaves *IDN? unanswered.
    options.noIdentity = true;
    Bench bench(options);
    EXPECT_EQ(bench.Send("*IDN?"), "");
  }
  {
    // A model name the other cases never use is still echoed in the identity reply.
    Bench bench(Model("XYZ-1"));
    EXPECT_EQ(bench.Send("*IDN?"), "XYZ-1,SIM00001,V3.05\r\n");
  }
  {
    SimOptions options = Model("HVT-7240");
    // closeAfterCommands = 2 answers the second command and then drops the line; the third gets
    // nothing.
    options.closeAfterCommands = 2;
    Bench bench(options);
    bench.Send("*CLS");
    EXPECT_NE(bench.Send("*IDN?"), "");
    EXPECT_TRUE(bench.instrument.LineUp());
    EXPECT_EQ(bench.Send("*IDN?"), "");
    EXPECT_FALSE(bench.instrument.LineUp());
  }
}

// What the simulator answers to hostile or careless input: refusals reach the error
// queue, nothing is stored by mistake, and nothing grows without bound.
TEST(InstrumentTest, OverflowingAndUnknownArgumentsAreRefused) {
  // One bad argument: the setting to send, the query to read back, the value expected after the
  // refusal and the error code expected.
  struct Case {
    const char* name;
    const char* setting;
    const char* query;
    // nullptr means the value read before the setting must be read unchanged after it.
    const char* reply;  // unchanged value
    const char* error;
  };
  const Case cases[] = {
      {"IrRefOverflow", "MANU:IR:REF 1e308G", "MANU:IR:REF?", "0000M\r\n", "36,"},
      {"IrRefHuge", "MANU:IR:REF 1e300", "MANU:IR:REF?", "0000M\r\n", "36,"},
      {"AcwVoltOverflow", "MANU:ACW:VOLT 1e308", "MANU:ACW:VOLT?", nullptr, "30,"},
      {"MainFuncUnknown", "MAIN:FUNC BOGUS", "MAIN:FUNC?", "AUTO MODE\r\n", "-224,"},
      {"MainFuncMissing", "MAIN:FUNC", "MAIN:FUNC?", "AUTO MODE\r\n", "-109,"},
      {"TestRetUnknown", "TEST:RET MAYBE", "TEST:RET?", "OFF\r\n", "-224,"},
      {"TestRetMissing", "TEST:RET", "TEST:RET?", "OFF\r\n", "-109,"},
  };
  for (const Case& c : cases) {
    Bench bench(Model("HVT-7240"));
    // IR edit mode is selected first for the IR reference cases.
    bench.Send("MANU:EDIT:MODE IR");
    const std::string before = bench.Send(c.query);
    bench.Send(c.setting);
    if (c.reply) {
      EXPECT_EQ(bench.Send(c.query), c.reply) << c.name;
    } else {
      EXPECT_EQ(bench.Send(c.query), before) << c.name;
    }
    // rfind from position 0 tests that the error reply starts with the expected code.
    EXPECT_EQ(bench.Send("SYST:ERR?").rfind(c.error, 0), 0u) << c.name;
  }
}

// Any mix of blanks and tabs between command and argument is accepted, and nothing is queued as an
// error.
TEST(InstrumentTest, BlanksAndTabsMayStandBeforeAnArgument) {
  Bench bench(Model("HVT-7240"));
  EXPECT_EQ(bench.Send("MAIN:FUNC \t MANU;:MAIN:FUNC?"), "MANU MODE\r\n");
  EXPECT_EQ(bench.Send("TEST:RET\tON;:TEST:RET?"), "ON\r\n");
  EXPECT_EQ(bench.Send("MANU:STEP  7;:MANU:STEP?"), "007\r\n");
  EXPECT_EQ(bench.Send("SYST:ERR?"), "0,No Error\r\n");
}

// 50 chunks of 1 MiB with no line feed: the whole line is thrown away when the line feed comes, a
// single -363 is queued, and the next line is read normally.
TEST(InstrumentTest, AnEndlessLineIsDroppedWholeAndTheNextLineIsRead) {
  Bench bench(Model("HVT-7240"));
  const std::string chunk(1 << 20, 'x');
  for (int i = 0; i < 50; ++i) bench.instrument.Receive(0, chunk);  // 50 MB, no line feed
  bench.instrument.Receive(0, "\n");
  EXPECT_EQ(bench.Send("*IDN?"), "HVT-7240,SIM00001,V3.05\r\n");
  EXPECT_EQ(bench.Send("SYST:ERR?"), "-363,Input buffer overrun\r\n");
  EXPECT_EQ(bench.Send("SYST:ERR?"), "0,No Error\r\n");
}

// 20000 bad lines leave exactly kErrorQueueLength entries, the last slot holding the overflow
// notice.
TEST(InstrumentTest, TheErrorQueueIsBoundedAndSaysItOverflowed) {
  Bench bench(Model("HVT-7240"));
  for (int i = 0; i < 20000; ++i) bench.instrument.Receive(0, "BOGUS\n");
  EXPECT_EQ(bench.instrument.Errors().size(), kErrorQueueLength);
  // Starting at 1 reads one fewer than the queue length, since the overflow notice takes the last
  // place.
  for (size_t i = 1; i < kErrorQueueLength; ++i) {
    EXPECT_EQ(bench.Send("SYST:ERR?"), "-100,Command error\r\n");
  }
  EXPECT_EQ(bench.Send("SYST:ERR?"), "-350,Queue overflow\r\n");
}

// ResetLine drops both the half-received "MANU:STE" and the unsent reply to the first *IDN?, so
// the next read holds exactly one reply and no error follows.
TEST(InstrumentTest, ResetLineDropsTheHalfCommandAndUnsentReplies) {
  Bench bench(Model("HVT-7240"));
  bench.instrument.Receive(0, "*IDN?\nMANU:STE");
  bench.instrument.ResetLine();
  EXPECT_EQ(bench.Send("*IDN?"), "HVT-7240,SIM00001,V3.05\r\n") << "one clean reply";
  EXPECT_EQ(bench.Send("SYST:ERR?"), "0,No Error\r\n");
}

}  // namespace
}  // namespace hvt::sim
