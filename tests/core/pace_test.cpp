// The fast pace against the standard one: the same lines in the same order with the same
// outcome, against healthy, slow, late and faulty instruments, in a fraction of the time.
#include <gtest/gtest.h>

#include "designer/step_record.h"
#include "download/download.h"
#include "form_fixture.h"
#include "link/link_status.h"
#include "link/pace.h"
#include "link/port_panel.h"
#include "sim/instrument.h"
#include "station/step_timer.h"

namespace hvt {
namespace {

struct Outcome {
  std::vector<std::string> lines;
  std::vector<std::string> messages;
  bool connected = false;
  bool downloaded = false;
  std::int64_t elapsedMs = 0;
};

// Connects and downloads a procedure of `steps` steps (ACW, IR, GB, ACW, ...) with the
// given pace, each step named `name` when one is given.
Outcome Download(const sim::SimOptions& options, Pace* pace, int steps = 3,
                 const char* name = nullptr) {
  testing::TempFolder folder;
  testing::FakeUi ui;
  testing::VirtualClock clock;
  sim::Instrument instrument(options);
  testing::SimulatedStation simulated(ui, clock, instrument, folder.Path() / "HVT-7000");
  sim::ClockedPort& port = simulated.port;
  HvtForm& form = simulated.form;
  Link& link = simulated.link;
  hvt::Run& run = simulated.run;
  link.LinkPace = pace;
  SetComPortOkBtnClick(link);
  Outcome outcome;
  outcome.connected = link.Connected();
  if (outcome.connected) {
    const char* functions[] = {"ACW", "IR", "GB"};
    form.ProDesGrid.SetRowCount(steps + 1);
    for (int row = 1; row <= steps; ++row) {
      form.ProDesGrid.SetCell(kColFunction, row, functions[(row - 1) % 3]);
      ApplyFunctionDefaults(form, row, functions[(row - 1) % 3]);
      if (name) form.ProDesGrid.SetCell(kColStepName, row, name);
    }
    RenumberSteps(form.ProDesGrid);
    ProDesLoadBtnClick(form);
    StepTimerTimer(run);
  }
  for (const std::string& text : port.Written()) outcome.lines.push_back(text);
  outcome.messages = ui.Texts();
  outcome.downloaded = run.Downloaded;
  outcome.elapsedMs = clock.NowMs();
  return outcome;
}

struct PaceCase {
  const char* name;
  void (*set)(sim::SimOptions&);
};

// Each instrument behaviour through a 100-step download.
class PaceTest : public ::testing::TestWithParam<PaceCase> {};

TEST_P(PaceTest, TheFastPaceSendsTheSameLinesWithTheSameOutcome) {
  sim::SimOptions options;
  GetParam().set(options);
  FastPace fast;
  const Outcome standard = Download(options, nullptr, 100);
  const Outcome quick = Download(options, &fast, 100);
  EXPECT_EQ(quick.lines, standard.lines);
  EXPECT_EQ(quick.messages, standard.messages);
  EXPECT_EQ(quick.connected, standard.connected);
  EXPECT_EQ(quick.downloaded, standard.downloaded);
  EXPECT_LE(quick.elapsedMs, standard.elapsedMs);
}

INSTANTIATE_TEST_SUITE_P(
    Instruments, PaceTest,
    ::testing::Values(
        PaceCase{"Healthy", [](sim::SimOptions&) {}},
        // One garbled reply in the middle: one repeat; an error reported after step 2.
        PaceCase{"OneRepeatAndOneInstrumentError",
                 [](sim::SimOptions& o) {
                   o.garbleQuery = 12;
                   o.errorAfterStep = 2;
                 }},
        PaceCase{"SlowButInTime", [](sim::SimOptions& o) { o.replyDelayMs = 140; }},
        // Later than the standard pause: missing under both paces alike.
        PaceCase{"LateReplies", [](sim::SimOptions& o) { o.replyDelayMs = 160; }},
        PaceCase{"VeryLateReplies", [](sim::SimOptions& o) { o.replyDelayMs = 400; }},
        PaceCase{"CharacterTimeAt9600", [](sim::SimOptions& o) { o.lineBaud = 9600; }},
        PaceCase{"SplitReplies", [](sim::SimOptions& o) { o.splitGapMs = 100; }},
        PaceCase{"SplitPastThePause", [](sim::SimOptions& o) { o.splitGapMs = 200; }},
        PaceCase{"CablePulled", [](sim::SimOptions& o) { o.closeAfterCommands = 50; }},
        // Three replies later than the standard time, each behind a reply in time.
        PaceCase{"ScatteredLateReplies",
                 [](sim::SimOptions& o) {
                   o.lateQueries = {8, 20, 33};
                 }},
        // Replies whose LF comes 250 ms after their CR.
        PaceCase{"SplitLineEnds",
                 [](sim::SimOptions& o) {
                   o.lateLineEnds = {20, 300};
                 }},
        PaceCase{"ScatteredLateRepliesAt9600",
                 [](sim::SimOptions& o) {
                   o.lateQueries = {8, 20, 33};
                   o.lineBaud = 9600;
                 }}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The reply to a step's name query comes late: the repeat reads the name as the tester pads
// it ("Hipot     "), and it is the same name. The download goes on at either pace, with the
// same lines.
TEST(FastPaceTest, ALateNameIsTheSameNameAtEitherPace) {
  const Outcome healthy = Download({}, nullptr, 3, "Hipot");
  int query = 0;
  for (const std::string& line : healthy.lines) {
    if (line.find('?') != std::string::npos) ++query;
    if (line.rfind("MANU:NAME", 0) == 0) break;
  }
  sim::SimOptions late;
  late.lateQueries = {query};
  FastPace fast;
  const Outcome standard = Download(late, nullptr, 3, "Hipot");
  const Outcome quick = Download(late, &fast, 3, "Hipot");
  EXPECT_TRUE(standard.downloaded) << (standard.messages.empty() ? "" : standard.messages[0]);
  EXPECT_TRUE(quick.downloaded);
  EXPECT_EQ(quick.lines, standard.lines);
  EXPECT_GT(standard.lines.size(), healthy.lines.size()) << "the name was asked again";
}

TEST(FastPaceTest, AHealthyDownloadIsAtLeastTwentyTimesFaster) {
  FastPace fast;
  const Outcome standard = Download({}, nullptr);
  const Outcome quick = Download({}, &fast);
  ASSERT_TRUE(quick.downloaded);
  EXPECT_GE(standard.elapsedMs, 20 * quick.elapsedMs)
      << standard.elapsedMs << " ms against " << quick.elapsedMs << " ms";
}

// Late replies scattered through a 100-step download: the same lines as the standard pace,
// and after each the fast pace comes back, so that the download costs little more than a
// healthy one.
TEST(FastPaceTest, AfterEachLateReplyTheFastPaceComesBack) {
  sim::SimOptions late;
  late.lateQueries = {150, 900, 1600};
  FastPace fast;
  const Outcome standard = Download(late, nullptr, 100);
  const Outcome quick = Download(late, &fast, 100);
  ASSERT_TRUE(standard.downloaded);
  EXPECT_EQ(quick.lines, standard.lines);
  EXPECT_EQ(quick.messages, standard.messages);
  EXPECT_TRUE(quick.downloaded);
  EXPECT_EQ(fast.Recoveries(), 3);
  EXPECT_FALSE(fast.Slowed());
  FastPace healthyPace;
  const Outcome healthy = Download({}, &healthyPace, 100);
  EXPECT_LT(quick.elapsedMs, healthy.elapsedMs + 3 * 1000)
      << quick.elapsedMs << " ms against " << healthy.elapsedMs << " ms without late replies";
}

// A reply whose LF comes 250 ms after its CR: the split line end counts once, the stray LF
// spoils no later reply, and the fast pace comes back after it as after a late reply.
TEST(FastPaceTest, AfterASplitLineEndTheFastPaceComesBack) {
  sim::SimOptions split;
  split.lateLineEnds = {20};
  FastPace fast;
  const Outcome standard = Download(split, nullptr, 3);
  const Outcome quick = Download(split, &fast, 3);
  ASSERT_TRUE(standard.downloaded);
  EXPECT_EQ(quick.lines, standard.lines);
  EXPECT_TRUE(quick.downloaded);
  EXPECT_EQ(fast.Recoveries(), 1);
  EXPECT_FALSE(fast.Slowed());
  FastPace healthyPace;
  const Outcome healthy = Download({}, &healthyPace, 3);
  EXPECT_LT(quick.elapsedMs, healthy.elapsedMs + 1000)
      << quick.elapsedMs << " ms against " << healthy.elapsedMs << " ms without the split";
  // The split reply is asked for once more (its line was not complete when read), and the
  // reply after it is taken at once.
  EXPECT_EQ(quick.lines.size(), healthy.lines.size() + 1);
}

TEST(FastPaceTest, TheStatusBarSaysWhenItIsOn) {
  testing::TempFolder folder;
  testing::FakeUi ui;
  testing::VirtualClock clock;
  sim::Instrument instrument({});
  sim::ClockedPort port(clock, instrument);
  Station station(ui, clock, port);
  HvtForm& form = station.form;
  Link& link = station.link;
  FastPace fast;
  link.LinkPace = &fast;
  InitSession(station, {(folder.Path() / "HVT-7000").string(), ""});
  SetComPortOkBtnClick(link);
  EXPECT_EQ(form.StatusBar.substr(form.StatusBar.size() - kFastExchangeText.size()),
            kFastExchangeText);
}

}  // namespace
}  // namespace hvt
