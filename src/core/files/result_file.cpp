/*
 * Builds the test result file and saves it from the result grid. The text is the shared header
 * lines, the result marker, a heading line of the 27 field names, one line per grid row from row 1
 * on, and the end marker. kFields drives both the heading and every row: a field takes a grid
 * column whole, takes the value or unit part through PartOf, or takes the row number.
 * MeasSaveBtnClick asks for a path and confirms overwriting both the chosen path and the path
 * after the suffix rule. It then writes through WriteFileAtomically and sets ResultRowsSaved only
 * when the write succeeds.
 */
#include "files/result_file.h"

#include <array>

#include "common/number_text.h"
#include "files/file_frame.h"
#include "files/procedure_buttons.h"
#include "shell/hvt_form.h"

namespace hvt {
namespace {

// Where each of the 27 fields comes from: a grid column, whole or split into its value and
// unit parts, or the record number.
enum class Part { RecordNumber, Whole, Value, Unit };

// `col` is -1 only for Part::RecordNumber, which reads no cell.
struct Field {
  int width;
  const char* name;
  int col;
  Part part;
};

// The array order is the field order on every line. Columns 5 to 8, 16 and 17 appear twice, first
// as Value and then as Unit. A new field needs the size 27 changed here, and both Line and
// TestResultFileText follow kFields.size().
constexpr std::array<Field, 27> kFields = {{
    {10, "Record_No", -1, Part::RecordNumber},
    {6, "Loop", 0, Part::Whole},
    {6, "Step", 1, Part::Whole},
    {10, "Step_Name", 2, Part::Whole},
    {10, "Function", 3, Part::Whole},
    {10, "Freq.(Hz)", 4, Part::Value},
    {11, "Test_Value", 5, Part::Value},
    {6, "Unit", 5, Part::Unit},
    {8, "Hi_Set", 6, Part::Value},
    {6, "Unit", 6, Part::Unit},
    {8, "Lo_Set", 7, Part::Value},
    {6, "Unit", 7, Part::Unit},
    {8, "Ref", 8, Part::Value},
    {6, "Unit", 8, Part::Unit},
    {8, "Ramp(S)", 9, Part::Value},
    {9, "Timer(S)", 10, Part::Value},
    {10, "ARC", 11, Part::Whole},
    {10, "Pass_Hold", 12, Part::Whole},
    {10, "Fail_Mode", 13, Part::Whole},
    {9, "Max_Hold", 14, Part::Whole},
    {8, "Ground", 15, Part::Whole},
    {20, "Meas_Volt/Current", 16, Part::Value},
    {6, "Unit", 16, Part::Unit},
    {25, "Meas_Current/Resistance", 17, Part::Value},
    {6, "Unit", 17, Part::Unit},
    {13, "Meas_Time(S)", 18, Part::Value},
    {12, "PASS/FAIL", 19, Part::Whole},
}};

// Each text goes through RightAligned with its field's width. Fields are separated by one blank,
// and the line ends with kLineEnd.
std::string Line(const std::array<std::string, kFields.size()>& texts) {
  std::string line;
  for (size_t i = 0; i < kFields.size(); ++i) {
    if (i > 0) line += ' ';
    line += RightAligned(texts[i], kFields[i].width);
  }
  return line + std::string(kLineEnd);
}

// "0.512 mA" is "0.512" and "mA". A cell without a blank is all value. An empty cell is
// "(null)" in its value field and, by this station's choice, in its unit field too, so
// that every line keeps 27 tokens.
std::string PartOf(const std::string& cell, Part part) {
  // This runs before the Whole case, so an empty cell is written as the null cell even in whole
  // fields.
  if (cell.empty()) return std::string(kNullCell);
  if (part == Part::Whole) return cell;
  // The split is at the first blank of the trimmed cell, so the unit is everything after it: "
  // 0.512 mA " gives value "0.512" and unit "mA".
  const std::string trimmed = Trim(cell);
  const size_t blank = trimmed.find(' ');
  if (part == Part::Value) return blank == std::string::npos ? trimmed : trimmed.substr(0, blank);
  return blank == std::string::npos ? std::string(kNullCell) : trimmed.substr(blank + 1);
}

}  // namespace

std::string TestResultFileText(const HvtForm& form, const std::string& path, std::time_t now) {
  std::string text = HeaderLines(form, path, now);
  text += MarkerLine(kTestResultMarker);
  std::array<std::string, kFields.size()> texts;
  for (size_t i = 0; i < kFields.size(); ++i) texts[i] = kFields[i].name;
  text += Line(texts);
  const Grid& grid = form.TestResultGrid;
  // Row 0 is not written. The record number equals the grid row index, so the first line written
  // is record 1.
  for (int row = 1; row < grid.RowCount(); ++row) {
    for (size_t i = 0; i < kFields.size(); ++i) {
      const Field& field = kFields[i];
      // `texts` is reused from the heading, and each field is overwritten on every row, so no
      // field name stays behind in a data line.
      texts[i] = field.part == Part::RecordNumber ? std::to_string(row)
                                                  : PartOf(grid.Cell(field.col, row), field.part);
    }
    text += Line(texts);
  }
  text += MarkerLine(kEndMarker);
  return text;
}

std::string WriteTestResultFile(HvtForm& form, const std::string& path) {
  // The time is taken here, while TestResultFileText takes `now` as a parameter.
  return WriteFileAtomically(path, TestResultFileText(form, path, std::time(nullptr)));
}

void MeasSaveBtnClick(HvtForm& form) {
  form.FocusedControl = Focus::TestStatusPanel;
  const std::optional<std::string> chosen = form.ui.SaveFileDialog(
      {std::string(kSaveResultTitle), form.ResultDir, form.TestResultDialogFileName,
       std::string(kTextFileFilter), std::string(kTextFileExtension)});
  if (!chosen) return;
  // The chosen file name is remembered for the next dialog even when a later confirmation is
  // declined.
  form.TestResultDialogFileName = FileNameOf(*chosen);
  std::string confirmed;
  if (!ConfirmOverwrite(form, *chosen, confirmed)) return;
  // The suffix rule can change the chosen path. The path actually written is confirmed again, with
  // the same `confirmed` string passed to both checks.
  const std::string path = ApplySuffixRule(*chosen, kTestResultStem);
  if (!ConfirmOverwrite(form, path, confirmed)) return;
  if (const std::string error = WriteTestResultFile(form, path); !error.empty()) {
    form.ui.ShowBox(form.WarningCaption, "Cannot save " + path + ": " + error, BoxIcon::Warning,
                    BoxButtons::Ok);
    return;
  }
  // The flag is set only after the write has succeeded.
  form.ResultRowsSaved = true;
}

}  // namespace hvt
