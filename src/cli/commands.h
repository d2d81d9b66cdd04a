// The commands of hvtctl over the station's core: each takes a station (the form with its
// port and clock) and the output streams, and returns the exit status.
#pragma once

#include <atomic>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "console_ui.h"
#include "platform/clock.h"
#include "platform/serial_port.h"
#include "station/station.h"

namespace hvt::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed =
    1;                               // a unit that failed (FAIL, STOP, no verdict); a rejected cell
inline constexpr int kExitLink = 2;  // the port, the instrument or a file let us down
inline constexpr int kExitRefused = 3;  // the tester did not take the procedure (a download)
inline constexpr int kExitUsage = 64;   // the command line itself is wrong
// A signal that stopped the run: 128 + its number (130 for SIGINT, 143 for SIGTERM).
inline constexpr int kExitSignalBase = 128;

// The signal that asked the tool to stop, 0 while none did.
using StopSignal = std::atomic<int>;

// One station without a window.
struct Station {
  // `programFile` stamps the headers of the files written.
  Station(SerialPort& port, Clock& clock, std::ostream& messages, const std::string& dataRoot,
          const std::string& programFile = "");
  ConsoleUi ui;
  hvt::Station core;
  HvtForm& form = core.form;
  Link& link = core.link;
  hvt::Run& run = core.run;
  // Lets waiting characters reach the receive handler (the window's idle moment).
  std::function<void()> pump;
};

struct LinkOptions {
  int port = 1;
  int baud = 115200;
};

struct RunOptions {
  std::string file;
  bool single = false;
  int loops = 1;
  bool continueOnHold = true;
  std::string results;            // empty: no result file
  bool force = false;             // replace an existing result file
  bool json = false;              // one JSON object per result row; progress on the error stream
  std::string dut = {};           // the unit's serial number, for the run's record
  std::string operatorName = {};  // who tests it
  std::string store = {};         // where the record goes; empty: results.db in the data folder
  std::string station = {};       // the station's name in the record; empty: the host's
};

struct CheckOptions {
  std::string model;
  std::string firmware;
  std::string file;
  bool json = false;
  std::string fixOut;  // empty: no fixed file
  bool force = false;
};

int Identify(Station& station, const LinkOptions& link, bool json, std::ostream& out);
int Check(Station& station, const CheckOptions& options, std::ostream& out, std::ostream& err);
int Download(Station& station, const LinkOptions& link, const std::string& file,
             const StopSignal& stop, std::ostream& out, std::ostream& err);
int RunProcedure(Station& station, const LinkOptions& link, const RunOptions& options,
                 const StopSignal& stop, std::ostream& out, std::ostream& err);
int Send(Station& station, const LinkOptions& link, const std::vector<std::string>& lines,
         std::ostream& out, std::ostream& err);

}  // namespace hvt::cli
