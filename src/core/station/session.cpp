/*
 * Starts a station session and guards its close. InitSession derives the two data folders from the
 * root and checks that each can be created and written, warning once per failing folder. It then
 * resets the link, run and form state and writes the grid headers and the default first step.
 * FormCloseQuery refuses to close while the designer has unsaved edits. Otherwise it asks an
 * OK/Cancel question while QuitQuestionOpen holds event warnings back. Cancel replays the held
 * warnings, and OK drops them before CloseWithoutAsking stops a running test and releases the
 * instrument.
 */
#include "station/session.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "designer/designer_modes.h"
#include "designer/step_record.h"
#include "files/procedure_buttons.h"
#include "link/connection.h"
#include "platform/platform.h"
#include "run/result_table.h"
#include "run/run_control.h"
#include "run/run_state.h"
#include "shell/hvt_form.h"
#include "shell/window_texts.h"
#include "station/station.h"

namespace hvt {
namespace fs = std::filesystem;

namespace {

// Empty when a file can be made in `folder`, else the platform's reason.
std::string WriteProbe(const fs::path& folder) {
  std::string temporary;
  std::string error;
  // A temporary file made beside "write-test" in the folder proves it can be written; on failure
  // the platform's error text is returned.
  std::FILE* probe = CreateTemporaryBeside((folder / "write-test").string(), temporary, error);
  if (!probe) return error;
  std::fclose(probe);
  std::error_code ignored;
  // A failed removal is ignored, since the probe already succeeded.
  fs::remove(temporary, ignored);
  return {};
}

// A folder that cannot be created or written is said at once, naming it: every later save
// would fail in it.
enum class FolderState { Missing, ReadOnly, Writable };
FolderState PrepareFolder(HvtForm& form, const fs::path& folder) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) {
    if (!fs::create_directory(folder, error) || error) {
      // A false return with no error code (for example, when the name is taken by a file) is
      // reported as not_a_directory, so the message still gives a reason.
      if (!error) error = std::make_error_code(std::errc::not_a_directory);
      form.ui.ShowBox(form.WarningCaption,
                      "Cannot create the data folder " + folder.string() + ": " + error.message(),
                      BoxIcon::Warning, BoxButtons::Ok);
      return FolderState::Missing;
    }
  }
  const std::string reason = WriteProbe(folder);
  // Missing stops before probing; ReadOnly and Writable decide which subfolders InitSession checks
  // next.
  if (reason.empty()) return FolderState::Writable;
  form.ui.ShowBox(form.WarningCaption,
                  "The data folder " + folder.string() + " cannot be written (" + reason +
                      "): procedures and results cannot be saved there",
                  BoxIcon::Warning, BoxButtons::Ok);
  return FolderState::ReadOnly;
}

}  // namespace

void ApplyLocaleSeparators(HvtForm& form, char decimalSeparator, char thousandsSeparator) {
  // Example: ',' as the decimal separator and '.' as the thousands separator set the flag, while
  // '.' and ',' leave it false.
  form.CommaDecimalLocale = decimalSeparator == ',' || thousandsSeparator == '.';
}

void InitSession(Station& station, const SessionPaths& paths) {
  HvtForm& form = station.form;
  Link& link = station.link;
  Run& run = station.run;
  const fs::path root(paths.dataRoot);
  form.WarningCaption = std::string(kWarningCaption);
  form.DataRoot = root.string();
  form.ProcedureDir = (root / "ProcedureDesigner").string();
  form.ResultDir = (root / "TestMeasureResult").string();

  // The root is checked first, and its state decides which subfolders are worth a warning.
  const FolderState rootState = PrepareFolder(form, root);
  for (const std::string& folder : {form.ProcedureDir, form.ResultDir}) {
    // In a root that cannot be written only the folders already there are worth a word.
    std::error_code error;
    // With a missing root the subfolders are skipped, because the root's own warning covers them.
    // With a read-only root, only subfolders that already exist are probed.
    if (rootState == FolderState::Writable ||
        (rootState == FolderState::ReadOnly && fs::is_directory(folder, error))) {
      PrepareFolder(form, folder);
    }
  }

  ListenToTheLink(run);
  form.VersionText = std::string(kVersionText);
  form.FirmwareText.clear();
  form.SerialNumber.clear();
  form.ExeDateTime.clear();
  link.RxBuffer.clear();
  link.LastCommand.clear();
  link.BaudIndex = 0;
  link.CommandFailed = false;
  form.ValidationMessageOpen = false;
  form.NewFirmware = false;
  // StepCount starts at 1, which matches the single default step in row 1.
  form.StepCount = 1;

  for (int col = 0; col < kProDesColumns; ++col) {
    form.ProDesGrid.SetCell(col, 0, std::string(kProDesHeaders[col]));
  }
  for (int col = 0; col < kTestResultColumns; ++col) {
    form.TestResultGrid.SetCell(col, 0, std::string(kTestResultHeaders[col]));
  }
  form.ProDesGrid.SetCell(kColStep, 1, "1");
  // SetRowCount(2) drops rows past the first step but keeps row 1's cells, so the step number just
  // written survives.
  form.ProDesGrid.SetRowCount(2);
  WriteDefaultStep(form, 1);

  form.PendingRow = 0;
  form.RejectedRow = 0;
  form.RejectedCol = 0;
  form.RejectPending = false;
  form.InputInvalid = false;
  form.PendingCheck.fill(false);

  ReadExeDateTime(form, paths.programFile);
  SetDesignerMode(form, kModeDefault);
  MarkProcedureSaved(form);  // the start-up step is nothing to lose

  run.CurStep = 1;
  run.CurLoop = 1;
  run.ResultRow = 0;
  run.Phase = RunPhase::Idle;
  run.BadMeasure = false;
  run.Downloaded = false;

  form.TestResultGrid.selectionColor = Color::Yellow;
  // The result grid goes back to its header plus one empty row, with row 1 current.
  form.TestResultGrid.SetRowCount(2);
  form.TestResultGrid.currentRow = 1;

  run.PassHold.clear();
  run.FailMode.clear();
  run.MeasRetry = 0;
  form.ArrowKeyPressed = false;
}

void ReadExeDateTime(HvtForm& form, const std::string& programFile) {
  form.ExeDateTime.clear();
  std::error_code error;
  // With no program file, or a path that is not a regular file, ExeDateTime stays empty.
  if (programFile.empty() || !fs::is_regular_file(programFile, error)) return;
  const auto written = fs::last_write_time(programFile, error);
  if (error) return;
  // The file clock's epoch is not portable; its distance from now is.
  const auto system = std::chrono::system_clock::now() +
                      std::chrono::duration_cast<std::chrono::system_clock::duration>(
                          written - fs::file_time_type::clock::now());
  // Truncated to whole seconds before the conversion to time_t.
  form.ExeDateTime = FormatLocalTime(std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::seconds>(system)));
}

std::string RecordsWaitingQuestion(RecordsOutstanding records) {
  std::string question;
  // Example: {unstored 3, forServer 0} gives "3 test records are not stored yet and are lost when
  // the station quits. Quit anyway ?".
  if (records.unstored > 0) {
    question += std::to_string(records.unstored) +
                " test records are not stored yet and are lost when the station quits. ";
  }
  if (records.forServer > 0) {
    question += std::to_string(records.forServer) +
                " test records wait in the station's database for the plant's server; they are "
                "sent when the station runs again. ";
  }
  return question + "Quit anyway ?";
}

bool FormCloseQuery(Station& station, RecordsOutstanding records) {
  const bool recordsWaiting = records.unstored > 0 || records.forServer > 0;
  HvtForm& form = station.form;
  // Unsaved designer edits block the close outright: no question is asked, and the designer page
  // is brought to the front.
  if (form.ProDesSaveBtn.enabled) {
    form.ui.ShowBox(form.WarningCaption, std::string(kNotSavedMessage), BoxIcon::Warning,
                    BoxButtons::Ok);
    form.ActivePage = Page::ProcedureDesigner;
    return false;
  }
  const std::string question =
      recordsWaiting ? RecordsWaitingQuestion(records) : std::string(kSureToQuitMessage);
  // The run goes on while the question waits; what it reports meanwhile comes after.
  form.QuitQuestionOpen = true;
  const BoxAnswer answer =
      form.ui.ShowBox(form.WarningCaption, question,
                      recordsWaiting ? BoxIcon::Warning : BoxIcon::None, BoxButtons::OkCancel);
  // Cleared before either branch, so the warnings replayed on Cancel are shown rather than held
  // again.
  form.QuitQuestionOpen = false;
  if (answer != BoxAnswer::Ok) {
    ShowHeldWarnings(form);
    return false;
  }
  form.HeldWarnings.clear();  // the run has ended or ends now; its records say how
  CloseWithoutAsking(station);
  return true;
}

void CloseWithoutAsking(Station& station) {
  // A closing station never leaves a high-voltage test running on the bench.
  station.link.StopAsked = false;
  if (station.run.Running()) StopBtnClick(station.run);
  // The instrument is released whether or not a test was running.
  ReleaseInstrument(station.link);
}

void SerialPortMenuClick(Station& station) {
  // Ignored during a run.
  if (station.run.Running()) return;
  HvtForm& form = station.form;
  form.ComPortPanel.visible = true;
  // Both page panels are disabled while the port panel floats over them.
  form.TestStatusPanel.enabled = false;
  form.ProDesPanel.enabled = false;
}

void PagesChange(HvtForm& form) {
  // With no unsaved edits the page change stands; otherwise the designer page is forced back.
  if (!form.ProDesSaveBtn.enabled) return;
  form.ui.ShowBox(form.WarningCaption, std::string(kNotSavedMessage), BoxIcon::Warning,
                  BoxButtons::Ok);
  form.ActivePage = Page::ProcedureDesigner;
}

void About1Click(HvtForm& form) {
  form.ui.ShowAboutBox();
}

}  // namespace hvt
