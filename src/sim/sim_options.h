// What the simulated tester is and how it misbehaves.
#pragma once

#include <map>
#include <set>
#include <string>

namespace hvt::sim {

// The judgement that MEAS? reports for each test.
enum class Scenario {
  AllPass,
  AllFailHi,
  Alternate,  // PASS, FAIL (HI), PASS, ...
  PerStep,    // from perStepJudgement, PASS for steps not named
};

struct SimOptions {
  std::string model = "HVT-7240";  // any text: an unsupported name is answered as it is
  std::string serial = "SIM00001";
  std::string firmware = "V3.05";
  double speed = 1;  // test times divided by this (ramp and timer), never below 0.6 s
  Scenario scenario = Scenario::AllPass;
  std::map<int, std::string> perStepJudgement;  // step -> "PASS", "HI", "LO", "ARC", ...
  int replyDelayMs = 2;                         // from a query to its reply
  // When set, the line runs at this baud rate: a command takes its characters' time to
  // arrive, one after the other, and a reply its characters' time to leave.
  int lineBaud = 0;

  // Faults, each off at 0 or empty.
  int noReplyToQuery = 0;  // the Nth query (from 1) gets no reply
  int garbleQuery = 0;     // the Nth query's reply is garbled
  int splitGapMs = 0;      // every reply comes in two pieces this far apart
  int errorAfterStep = 0;  // SYST:ERR? reports errorCode once while this step is selected
  int errorCode = 32;
  bool noIdentity = false;     // no answer to *IDN?
  int closeAfterCommands = 0;  // the line goes away after this many commands
  // These queries (counted from 1) are answered lateByMs later than usual; every reply
  // after one still comes in order behind it.
  std::set<int> lateQueries;
  // These queries' replies come in time but for their closing line feed, which comes
  // lateByMs later (a line that stalls between the CR and the LF).
  std::set<int> lateLineEnds;
  int lateByMs = 250;
};

}  // namespace hvt::sim
