/*
 * Implements the hvtctl commands over one Station. The Station wires the console UI, the clock and
 * the port into the core and routes received characters to the run's receive handler. Identify and
 * Download open the port and identify the tester through Connect. Check works only on the file and
 * a model's limits, with no port at all. Send opens the port without identifying anything and
 * exchanges raw lines. Each command writes its own diagnostics and returns one of the kExit codes.
 */
#include "commands.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include "command_support.h"

#include "common/number_text.h"
#include "common/visible_text.h"
#include "designer/designer_modes.h"
#include "designer/procedure_check.h"
#include "designer/step_record.h"
#include "designer/validation.h"
#include "download/download.h"
#include "files/file_frame.h"
#include "files/procedure_file.h"
#include "files/result_file.h"
#include "instrument/model_table.h"
#include "link/connection.h"
#include "link/port_panel.h"
#include "run/receive.h"
#include "run/result_table.h"
#include "run/run_control.h"
#include "station/session.h"
#include "station/step_timer.h"

namespace hvt::cli {
namespace {

// Send reads the port every 5 ms for up to 300 ms after each line, that is at most 60 reads.
constexpr int kPollMs = 5;
constexpr int kSendReplyWaitMs = 300;

}  // namespace

// core takes ui, so ui must stay declared before core in Station, because members are initialised
// in declaration order.
Station::Station(SerialPort& port, Clock& clock, std::ostream& messages,
                 const std::string& dataRoot, const std::string& programFile)
    : ui(messages), core(ui, clock, port) {
  InitSession(core, {dataRoot, programFile});
  // The lambda captures this, so the station must outlive any call the port makes to the handler.
  port.SetRxCharHandler([this](int count) { HVTComRxChar(run, count); });
}

int Identify(Station& station, const LinkOptions& link, bool json, std::ostream& out) {
  std::ostringstream failure;
  if (!Connect(station, link, failure)) {
    std::string text = failure.str();
    // Connect's messages end in a newline. It is dropped so that the JSON error text carries none;
    // the plain branch adds its own.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (json) {
      // With error_handler_t::replace, invalid UTF-8 is written as U+FFFD instead of making dump
      // throw.
      out << nlohmann::json{{"error", text}, {"code", kExitLink}}.dump(
                 -1, ' ', false, nlohmann::json::error_handler_t::replace)
          << "\n";
    } else {
      out << text << "\n";
    }
    return kExitLink;
  }
  const HvtForm& form = station.form;
  if (json) {
    out << nlohmann::json{{"model", form.ModelName},
                          {"serial", form.SerialNumber},
                          {"firmware", form.FirmwareText},
                          {"extendedRanges", form.NewFirmware}}
               .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
        << "\n";
  } else {
    out << "Model: " << form.ModelName << "\nSerial number: " << form.SerialNumber
        << "\nFirmware: " << form.FirmwareText
        << "\nExtended ranges: " << (form.NewFirmware ? "yes" : "no") << "\n";
  }
  ReleaseInstrument(station.link);
  return kExitOk;
}

int Check(Station& station, const CheckOptions& options, std::ostream& out, std::ostream& err) {
  HvtForm& form = station.form;
  // A model is known whatever the case it is typed in.
  const ModelInfo* model = FindModel(ToUpper(Trim(options.model)));
  if (!model) {
    err << "hvtctl: unsupported model '" << options.model << "'; the models are";
    for (const ModelInfo& known : Models()) err << " " << known.name;
    err << "\n";
    return kExitUsage;
  }
  std::vector<ReplacedCell> replaced;
  // A file that cannot be read counts as a failed resource (2), not as a failed check.
  if (!LoadFile(station, options.file, err, &replaced)) return kExitLink;
  form.ModelName = std::string(model->name);
  // Without --firmware, the check is made against the model's older ranges.
  const bool newFirmware =
      !options.firmware.empty() && IsNewFirmware(*model, FirmwareNumber(options.firmware));
  std::vector<CellReport> reports;
  reports.reserve(replaced.size());
  // Cells the reader replaced while loading come first in the report, ahead of the check's own
  // reports.
  for (const ReplacedCell& cell : replaced) {
    reports.push_back(
        {cell.step, cell.col, CellOutcome::Replaced, cell.replacement, ReplacedCellText(cell)});
  }
  for (CellReport& report : CheckProcedure(form.ProDesGrid, {model, newFirmware, false})) {
    reports.push_back(std::move(report));
  }

  bool rejected = false;
  nlohmann::json list = nlohmann::json::array();
  for (const CellReport& report : reports) {
    // A replaced cell fails the check just as a rejected one does, so exit 1 follows, even though
    // the loaded grid holds a usable value.
    rejected = rejected || report.outcome == CellOutcome::Rejected ||
               report.outcome == CellOutcome::Replaced;
    const std::string column(kProDesFileNames[report.col]);
    // JSON lists every cell, Kept ones included; plain text shows only the cells that changed or
    // were refused.
    if (options.json) {
      list.push_back({{"step", report.step},
                      {"column", column},
                      {"outcome", std::string(OutcomeText(report.outcome))},
                      {"text", report.text},
                      {"message", report.message}});
    } else if (report.outcome != CellOutcome::Kept) {
      out << "Step " << report.step << " " << column << ": " << OutcomeText(report.outcome);
      // Refused or replaced cells print their message on a line of its own. Any other outcome
      // shows the new text after the arrow.
      if (report.outcome == CellOutcome::Rejected || report.outcome == CellOutcome::Replaced) {
        out << "\n" << report.message << "\n";
      } else {
        out << " -> " << report.text << "\n";
      }
    }
  }
  if (options.json) out << list.dump(2) << "\n";

  if (!options.fixOut.empty()) {
    // The suffix rule is applied before the path is made absolute, so the existence test and the
    // file header both see the final name.
    const std::string path = AbsolutePath(ApplySuffixRule(options.fixOut, kProDesStem));
    std::error_code ignored;
    // If exists itself fails, the file is taken as absent.
    if (std::filesystem::exists(path, ignored) && !options.force) {
      err << "hvtctl: " << path << " exists; --force replaces it\n";
      return kExitLink;
    }
    if (const std::string error = WriteProcedureFile(form, path); !error.empty()) {
      err << "hvtctl: cannot write " << path << ": " << error << "\n";
      return kExitLink;
    }
  }
  // Writing the fixed file does not change the status: a rejected cell still gives 1.
  return rejected ? kExitFailed : kExitOk;
}

int Download(Station& station, const LinkOptions& link, const std::string& file,
             const StopSignal& stop, std::ostream& out, std::ostream& err) {
  HvtForm& form = station.form;
  if (!LoadFile(station, file, err)) return kExitLink;
  // This lets the link give up as soon as a signal is recorded. The hook is cleared again at once
  // after the download.
  station.link.AbortRequested = [&stop] { return stop != 0; };
  if (!Connect(station, link, err)) return kExitLink;
  // The returned flag is not used; the outcome is read from stop, Connected and Downloaded below.
  LoadProcedure(station, out);
  station.link.AbortRequested = {};  // what follows only hands the instrument back
  // A signal takes precedence over every other outcome: SIGINT (2) gives 128 + 2 = 130.
  if (stop != 0) {
    err << "hvtctl: stopped during the download\n";
    ReleaseInstrument(station.link);
    return kExitSignalBase + stop;
  }
  if (!station.link.Connected()) return kExitLink;
  ReleaseInstrument(station.link);
  // The link is still up, but the tester did not accept the procedure, which gives 3.
  if (!station.run.Downloaded) return kExitRefused;
  out << "Loaded " << station.run.Loaded.StepCount() << " steps into " << form.ModelName << "\n";
  return kExitOk;
}

int Send(Station& station, const LinkOptions& link, const std::vector<std::string>& lines,
         std::ostream& out, std::ostream& err) {
  HvtForm& form = station.form;
  // Only the baud rate is applied and the port opened; there is no identification, so any device
  // that answers lines will do.
  form.BaudRate.index = BaudIndex(link.baud);
  ApplyBaudRate(station.link, form.BaudRate.index);
  if (!OpenComPort(station.link, link.port)) {
    err << "hvtctl: cannot open serial port " << link.port << "\n";
    return kExitLink;
  }
  for (const std::string& line : lines) {
    station.link.HVTCom.WriteText(line + "\n");
    std::string reply;
    // The wait ends early once the collected reply ends in a newline. A line with no answer costs
    // the full 300 ms.
    for (int waited = 0; waited < kSendReplyWaitMs; waited += kPollMs) {
      form.clock.Sleep(kPollMs);
      reply += station.link.HVTCom.ReadText();
      if (!reply.empty() && reply.back() == '\n') break;
    }
    out << "> " << line << "\n";
    // The reply line is printed only when something came back.
    if (!reply.empty()) out << "< " << VisibleText(reply) << "\n";
  }
  station.link.HVTCom.Close();
  return kExitOk;
}

}  // namespace hvt::cli
