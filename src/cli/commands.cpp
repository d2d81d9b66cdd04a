#include "commands.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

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
#include "run/step_timer.h"
#include "station/session.h"

namespace hvt::cli {
namespace {

constexpr int kPollMs = 5;
constexpr int kSendReplyWaitMs = 300;
constexpr int kTestSlackMs = 30000;  // beyond ramp and timer, before a test counts as lost

// Files name their full path in their header, as the designer's dialogs give it.
std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.string();
}

int BaudIndex(int baud) {
  for (int i = 0; i < static_cast<int>(std::size(kBaudRates)); ++i) {
    if (kBaudRates[i] == baud) return i;
  }
  return -1;
}

// Opens the port and identifies the instrument, as Ok on the port panel does.
bool Connect(Station& station, const LinkOptions& link, std::ostream& err) {
  HvtForm& form = station.form;
  form.SetComPort.index = link.port - 1;
  form.BaudRate.index = BaudIndex(link.baud);
  SetComPortOkBtnClick(form);
  if (!form.Connected()) {
    err << "hvtctl: no supported instrument on serial port " << link.port << "\n";
    return false;
  }
  return true;
}

bool LoadFile(Station& station, const std::string& file, std::ostream& err,
              std::vector<ReplacedCell>* replaced = nullptr) {
  if (const std::string error = ReadProcedureFile(station.form, file, replaced); !error.empty()) {
    err << "hvtctl: cannot read " << file << ": " << error << "\n";
    return false;
  }
  return true;
}

std::string ResultLine(const Grid& results, int row) {
  std::string line = "Loop " + results.Cell(0, row) + "  Step " + results.Cell(1, row);
  if (!results.Cell(2, row).empty()) line += " " + results.Cell(2, row);
  line += "  " + results.Cell(3, row);
  for (int col = kResultFirstReading; col <= kResultTime; ++col) {
    if (!results.Cell(col, row).empty()) line += "  " + results.Cell(col, row);
  }
  return line + "  " + results.Cell(kResultJudgement, row);
}

// The step's test time and some slack: a test that says nothing for longer is lost.
int StepTimeoutMs(const HvtForm& form) {
  const auto seconds = [&](int col) {
    return DecimalTextValue(form.ProDesGrid.Cell(col, form.CurStep));
  };
  return static_cast<int>((seconds(kColRamp) + seconds(kColTimer)) * 1000) + kTestSlackMs;
}

}  // namespace

Station::Station(SerialPort& port, Clock& clock, std::ostream& messages,
                 const std::string& dataRoot, const std::string& programFile)
    : ui(messages), form(ui, clock, port) {
  InitSession(form, {dataRoot, programFile});
  port.SetRxCharHandler([this](int count) { HVTComRxChar(form, count); });
}

int Identify(Station& station, const LinkOptions& link, bool json, std::ostream& out) {
  if (!Connect(station, link, out)) return kExitLink;
  const HvtForm& form = station.form;
  if (json) {
    out << nlohmann::json{{"model", form.ModelName},
                          {"serial", form.SerialNumber},
                          {"firmware", form.FirmwareText},
                          {"extendedRanges", form.NewFirmware}}
               .dump()
        << "\n";
  } else {
    out << "Model: " << form.ModelName << "\nSerial number: " << form.SerialNumber
        << "\nFirmware: " << form.FirmwareText
        << "\nExtended ranges: " << (form.NewFirmware ? "yes" : "no") << "\n";
  }
  ReleaseInstrument(station.form);
  return kExitOk;
}

int Check(Station& station, const CheckOptions& options, std::ostream& out, std::ostream& err) {
  HvtForm& form = station.form;
  const ModelInfo* model = FindModel(options.model);
  if (!model) {
    err << "hvtctl: unsupported model '" << options.model << "'\n";
    return kExitLink;
  }
  std::vector<ReplacedCell> replaced;
  if (!LoadFile(station, options.file, err, &replaced)) return kExitLink;
  form.ModelName = options.model;
  const bool newFirmware =
      !options.firmware.empty() && IsNewFirmware(*model, FirmwareNumber(options.firmware));
  std::vector<CellReport> reports;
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
    rejected = rejected || report.outcome == CellOutcome::Rejected ||
               report.outcome == CellOutcome::Replaced;
    const std::string column(kProDesFileNames[report.col]);
    if (options.json) {
      list.push_back({{"step", report.step},
                      {"column", column},
                      {"outcome", std::string(OutcomeText(report.outcome))},
                      {"text", report.text},
                      {"message", report.message}});
    } else if (report.outcome != CellOutcome::Kept) {
      out << "Step " << report.step << " " << column << ": " << OutcomeText(report.outcome);
      if (report.outcome == CellOutcome::Rejected || report.outcome == CellOutcome::Replaced) {
        out << "\n" << report.message << "\n";
      } else {
        out << " -> " << report.text << "\n";
      }
    }
  }
  if (options.json) out << list.dump(2) << "\n";

  if (!options.fixOut.empty()) {
    const std::string path = AbsolutePath(ApplySuffixRule(options.fixOut, kProDesStem));
    std::error_code ignored;
    if (std::filesystem::exists(path, ignored) && !options.force) {
      err << "hvtctl: " << path << " exists; --force replaces it\n";
      return kExitLink;
    }
    if (const std::string error = WriteProcedureFile(form, path); !error.empty()) {
      err << "hvtctl: cannot write " << path << ": " << error << "\n";
      return kExitLink;
    }
  }
  return rejected ? kExitFailed : kExitOk;
}

int Download(Station& station, const LinkOptions& link, const std::string& file, std::ostream& out,
             std::ostream& err) {
  HvtForm& form = station.form;
  if (!LoadFile(station, file, err)) return kExitLink;
  if (!Connect(station, link, err)) return kExitLink;
  station.ui.SetOnProcessMessages([&] { out << form.LoadParaHVTPanel.caption << "\n"; });
  ProDesLoadBtnClick(form);
  StepTimerTimer(form);
  station.ui.SetOnProcessMessages({});
  if (!form.Connected()) return kExitLink;
  ReleaseInstrument(form);
  if (!form.Downloaded) return kExitFailed;
  out << "Loaded " << form.ProDesGrid.RowCount() - 1 << " steps into " << form.ModelName << "\n";
  return kExitOk;
}

int Run(Station& station, const LinkOptions& link, const RunOptions& options,
        const std::atomic<bool>& interrupted, std::ostream& out, std::ostream& err) {
  HvtForm& form = station.form;
  if (!LoadFile(station, options.file, err)) return kExitLink;
  if (!Connect(station, link, err)) return kExitLink;
  ProDesLoadBtnClick(form);
  StepTimerTimer(form);
  if (!form.Downloaded) return form.Connected() ? kExitFailed : kExitLink;

  form.TestModeRadio.index = options.single ? 0 : 1;
  form.LoopEdit.text = std::to_string(options.loops);
  StartBtnClick(form);
  int printed = form.ResultRow - 1;
  int quietMs = 0;
  int status = kExitOk;
  for (;;) {
    if (interrupted) {
      if (form.Running) StopBtnClick(form);
      out << "Stopped.\n";
      status = kExitInterrupted;
      break;
    }
    station.pump();
    const Grid& results = form.TestResultGrid;
    while (printed < form.ResultRow && printed + 1 < results.RowCount() &&
           !results.Cell(kResultJudgement, printed + 1).empty()) {
      ++printed;
      out << ResultLine(results, printed) << "\n";
      out.flush();
      quietMs = 0;
    }
    if (!form.Connected()) return kExitLink;
    if (form.StepTimer.enabled) {
      form.clock.Sleep(form.StepTimer.intervalMs);
      StepTimerTimer(form);
      continue;
    }
    if (!form.Running) {
      if (form.RunEnded) break;
      if (!options.continueOnHold) {  // a hold ends the run here
        StopBtnClick(form);
        break;
      }
      StartBtnClick(form);  // a hold: go on with the next step
      continue;
    }
    form.clock.Sleep(kPollMs);
    quietMs += kPollMs;
    if (quietMs > StepTimeoutMs(form)) {
      err << "hvtctl: step " << form.CurStep << " never reported its end\n";
      StopBtnClick(form);
      ReleaseInstrument(form);
      return kExitLink;
    }
  }
  const std::vector<std::string>& shown = station.ui.Shown();
  const bool protocolError =
      std::find(shown.begin(), shown.end(), "Receive ''Measure'' Error !") != shown.end();
  if (status == kExitOk) {
    for (int row = 1; row < form.TestResultGrid.RowCount(); ++row) {
      const std::string& verdict = form.TestResultGrid.Cell(kResultJudgement, row);
      if (!verdict.empty() && verdict != "PASS") status = kExitFailed;
    }
    if (protocolError) status = kExitLink;
  }
  if (!options.results.empty()) {
    const std::string path = AbsolutePath(ApplySuffixRule(options.results, kTestResultStem));
    if (const std::string error = WriteTestResultFile(form, path); !error.empty()) {
      err << "hvtctl: cannot write " << path << ": " << error << "\n";
      status = kExitLink;
    } else {
      out << "Results written to " << path << "\n";
    }
  }
  ReleaseInstrument(form);
  return status;
}

int Send(Station& station, const LinkOptions& link, const std::vector<std::string>& lines,
         std::ostream& out, std::ostream& err) {
  HvtForm& form = station.form;
  form.BaudRate.index = BaudIndex(link.baud);
  ApplyBaudRate(form, form.BaudRate.index);
  if (!OpenComPort(form, link.port)) {
    err << "hvtctl: cannot open serial port " << link.port << "\n";
    return kExitLink;
  }
  for (const std::string& line : lines) {
    form.HVTCom.WriteText(line + "\n");
    std::string reply;
    for (int waited = 0; waited < kSendReplyWaitMs; waited += kPollMs) {
      form.clock.Sleep(kPollMs);
      reply += form.HVTCom.ReadText();
      if (!reply.empty() && reply.back() == '\n') break;
    }
    out << "> " << line << "\n";
    if (!reply.empty()) out << "< " << VisibleText(reply) << "\n";
  }
  form.HVTCom.Close();
  return kExitOk;
}

}  // namespace hvt::cli
