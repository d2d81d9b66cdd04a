// The simulator's command line: values checked with a clear word, repeats, help and
// version.
#include "sim/sim_arguments.h"

#include <gtest/gtest.h>

namespace hvt::sim {
namespace {

// Expects one call to take every value given. Two --step-result values both land in the per-step
// table, and a repeated --port keeps only its later value.
TEST(SimArgumentsTest, ValuesAreTakenAndRepeatedStepResultsAddUp) {
  ProgramOptions options;
  std::string error;
  // ASSERT stops the test on a failed parse, so the field checks below never read options that
  // were left half filled; the streamed error text names the cause.
  ASSERT_EQ(ParseSimArguments({"--port", "3", "--step-result", "2=HI", "--step-result", "5=arc",
                               "--no-idn", "--speed", "2.5", "--port", "4"},
                              options, error),
            ParseStatus::Run)
      << error;
  EXPECT_EQ(options.port, 4);  // the last one counts
  // No --scenario is passed, so PerStep must follow from the --step-result values alone.
  EXPECT_EQ(options.instrument.scenario, Scenario::PerStep);
  EXPECT_EQ(options.instrument.perStepJudgement.at(2), "HI");
  // The judgement is given in lower case ("arc") but is expected in upper case ("ARC").
  EXPECT_EQ(options.instrument.perStepJudgement.at(5), "ARC");
  EXPECT_TRUE(options.instrument.noIdentity);
  EXPECT_DOUBLE_EQ(options.instrument.speed, 2.5);
}

// Each case compares both the status and the exact error text. Help and version leave the error
// empty, and -h still counts after a valid --port 2.
TEST(SimArgumentsTest, WhatIsWrongIsSaid) {
  const struct {
    std::vector<std::string> arguments;
    ParseStatus status;
    std::string error;
  } cases[] = {
      {{"--help"}, ParseStatus::Help, ""},
      {{"--port", "2", "-h"}, ParseStatus::Help, ""},
      {{"--version"}, ParseStatus::Version, ""},
      {{"--port", "21"}, ParseStatus::Error, "bad value '21' for --port: a port number 1..20"},
      {{"--scenario", "maybe"},
       ParseStatus::Error,
       "bad value 'maybe' for --scenario: one of pass, fail, alternate, steps"},
      {{"--error-after-step", "3:x"},
       ParseStatus::Error,
       "bad value '3:x' for --error-after-step: STEP or STEP:CODE"},
      {{"--speed", "0"},
       ParseStatus::Error,
       "bad value '0' for --speed: a number above 0 is needed"},
      {{"--bogus"}, ParseStatus::Error, "The following argument was not expected: --bogus"},
  };
  // Fresh options and error per case keep one case's output from leaking into the next; the first
  // argument labels a failure.
  for (const auto& c : cases) {
    ProgramOptions options;
    std::string error;
    EXPECT_EQ(ParseSimArguments(c.arguments, options, error), c.status) << c.arguments[0];
    EXPECT_EQ(error, c.error) << c.arguments[0];
  }
}

}  // namespace
}  // namespace hvt::sim
