/*
 * Helpers that the hvtctl commands share. Connect fills the form's port and baud fields and calls
 * the same handler as the port panel's Ok, then says on err which of the two failures happened.
 * LoadFile reads a procedure into the form's grid and names the grid's group box after the file.
 * LoadProcedure attaches a progress printer to the step-loading event only while DownloadProcedure
 * runs.
 */
#include "command_support.h"

#include <filesystem>
#include <iterator>

#include "download/download.h"
#include "files/file_frame.h"
#include "link/port_panel.h"
#include "platform/platform.h"

namespace hvt::cli {

std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  // This overload reports failure through error instead of throwing; the path is then given back
  // unchanged.
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.string();
}

int BaudIndex(int baud) {
  for (int i = 0; i < static_cast<int>(std::size(kBaudRates)); ++i) {
    if (kBaudRates[i] == baud) return i;
  }
  return -1;
}

bool Connect(Station& station, const LinkOptions& link, std::ostream& err) {
  HvtForm& form = station.form;
  // The form's list counts ports from 0 and the command line from 1, so port 3 selects index 2.
  // BaudIndex gives -1 for a rate that is not in kBaudRates.
  form.SetComPort.index = link.port - 1;
  form.BaudRate.index = BaudIndex(link.baud);
  SetComPortOkBtnClick(station.link);
  if (!station.link.Connected()) {
    // A port that did not open has said why already; only an open one can lack a tester.
    if (station.link.HVTCom.Active()) {
      err << "hvtctl: no supported instrument on serial port " << link.port << " ("
          << PortDevicePath(link.port, form.DataRoot) << ")\n";
    } else {
      err << "hvtctl: serial port " << link.port << " is not open\n";
    }
    return false;
  }
  return true;
}

bool LoadFile(Station& station, const std::string& file, std::ostream& err,
              std::vector<ReplacedCell>* replaced) {
  if (const std::string error = ReadProcedureFile(station.form, file, replaced); !error.empty()) {
    err << "hvtctl: cannot read " << file << ": " << error << "\n";
    return false;
  }
  station.form.ProDesGroupBox.caption = FileNameOf(file);  // as Open names it
  return true;
}

bool LoadProcedure(Station& station, std::ostream& progress) {
  const int listening = station.run.OnRun.stepLoading.Listen(
      [&progress](int step) { progress << kLoadingCaption << step << "\n"; });
  const bool loaded = DownloadProcedure(station.run);
  // The listener is removed before returning, so the lambda, which holds progress by reference, is
  // not called again after this function ends.
  station.run.OnRun.stepLoading.Forget(listening);
  return loaded;
}

}  // namespace hvt::cli
