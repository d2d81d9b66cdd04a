/*
 * Writes the designer grid as procedure text and reads that text back into the grid. Both
 * directions pass each cell through NormalizedCell, which gives limit and timing cells a fixed
 * number of decimals and replaces a text that is no number, so a file written and read back holds
 * the same cells. The text is a header, a marker line, a column-name line, one fixed-width line
 * per step and an end marker. Reading finds the marker among whitespace-separated tokens, skips
 * the name line and reads steps until the end; ReadProcedureFile touches the grid only after every
 * check has passed.
 */
#include "files/procedure_file.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "common/number_text.h"
#include "common/visible_text.h"
#include "designer/step_record.h"
#include "designer/validation.h"
#include "files/file_frame.h"
#include "instrument/limits.h"
#include "shell/hvt_form.h"

namespace hvt {
namespace {

// Field width of each column in a step line, indexed by column; a longer cell is written whole and
// makes its line wider.
constexpr std::array<int, kProDesColumns> kStepWidths = {6, 10, 10, 10, 11, 6,  7,  6,  7, 6,
                                                         7, 6,  8,  9,  9,  14, 10, 10, 9, 7};
constexpr size_t kLongestStepNumber = 10;  // a longer first token ends the steps

// Rewritten with `decimals` decimals, rounded to 5 significant digits.
std::string Rewritten(const std::string& text, int decimals) {
  // The text's decimal value, reformatted by FormatRounded to the given decimals.
  return FormatRounded(DecimalTextValue(text), decimals);
}

// The limit cells of a step: Hi_Set, Lo_Set, Ref and the ARC value.
std::string LimitCell(const std::string& text, int col, std::optional<TestFunction> function,
                      double& hiReference) {
  std::string value = text;
  // A text that is no decimal number takes a fixed value: 1 for IR limits, 1.000 for the ARC
  // value, and 0.000 for the rest.
  if (!IsDecimalText(value)) {
    if (function == TestFunction::IR) {
      value = "1";
    } else {
      value = col == kColArcValue ? "1.000" : "0.000";
    }
  }
  // hiReference keeps the last non-IR Hi_Set seen, across rows too, because one variable serves
  // the whole table; withstand limits take their decimals from its band.
  if (col == kColHiSet && function != TestFunction::IR) hiReference = DecimalTextValue(value);
  if (function && IsWithstand(*function)) return Rewritten(value, HiSetBandDecimals(hiReference));
  if (function == TestFunction::GB) return Rewritten(value, kGbLimitDecimals);
  return value;  // IR, or a function the file should not hold: kept
}

// The timing cells of a step: Ramp and Timer.
std::string TimingCell(const std::string& text) {
  // A timing that is no number becomes 0.000; every timing then gets kTimingDecimals.
  return Rewritten(IsDecimalText(text) ? text : "0.000", kTimingDecimals);
}

bool UnderLimitRule(int col, const std::string& arcMode) {
  // The ARC value counts as a limit only while the row's ARC mode is on; otherwise it passes
  // through unchanged.
  return col == kColHiSet || col == kColLoSet || col == kColRef ||
         (col == kColArcValue && ArcIsOn(arcMode));
}

bool UnderTimingRule(int col, std::optional<TestFunction> function) {
  // GB's Ramp is left as it is; the Timer of every function is rewritten.
  return (col == kColRamp && function != TestFunction::GB) || col == kColTimer;
}

// A cell as it goes into the file or comes out of it.
std::string NormalizedCell(const std::string& text, int col, std::optional<TestFunction> function,
                           const std::string& arcMode, double& hiReference) {
  if (UnderLimitRule(col, arcMode)) return LimitCell(text, col, function, hiReference);
  if (UnderTimingRule(col, function)) return TimingCell(text);
  return text;
}

std::string Trimmed(std::string_view token) {
  return Trim(token);
}

// White-space separated tokens, as a C stream's "%s" reads them.
class Tokens {
 public:
  // Splits only on the six C white-space characters and has no quoting, so a token never holds a
  // blank.
  explicit Tokens(std::string_view text) : text_(text) {}
  // Returns false once only blanks remain; the token is a view into the text given to the
  // constructor, which must outlive it.
  bool Next(std::string_view& token) {
    auto blank = [](char c) {
      return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (at_ < text_.size() && blank(text_[at_])) ++at_;
    if (at_ >= text_.size()) return false;
    const size_t start = at_;
    while (at_ < text_.size() && !blank(text_[at_])) ++at_;
    token = text_.substr(start, at_ - start);
    return true;
  }

 private:
  std::string_view text_;
  size_t at_ = 0;
};

}  // namespace

// Each cell is right-aligned to its width and the cells are joined by one space; the line ends in
// CR LF.
std::string StepLine(const RowCells& cells) {
  std::string line;
  for (int col = 0; col < kProDesColumns; ++col) {
    if (col > 0) line += ' ';
    line += RightAligned(cells[col], kStepWidths[col]);
  }
  return line + std::string(kLineEnd);
}

RowCells NormalizeStepForFile(const RowCells& cells, double& hiReference) {
  RowCells out;
  const std::optional<TestFunction> function = ParseFunction(cells[kColFunction]);
  for (int col = 0; col < kProDesColumns; ++col) {
    const std::string& text = cells[col];
    // An empty cell is written as the null marker, so each line keeps one token per column; the
    // ARC mode is taken from the raw cells.
    out[col] = text.empty() ? std::string(kNullCell)
                            : NormalizedCell(text, col, function, cells[kColArcMode], hiReference);
  }
  return out;
}

std::string ProcedureFileText(const HvtForm& form, const std::string& path, std::time_t now) {
  std::vector<RowCells> steps;
  const Grid& grid = form.ProDesGrid;
  // Row 0 is the heading row, so steps start at row 1.
  for (int row = 1; row < grid.RowCount(); ++row) steps.push_back(ReadRowCells(grid, row));
  return HeaderLines(form, path, now) + StepTableText(steps);
}

std::string StepTableText(const std::vector<RowCells>& steps) {
  std::string text = MarkerLine(kProDesStepMarker);
  RowCells names;
  for (int col = 0; col < kProDesColumns; ++col) names[col] = std::string(kProDesFileNames[col]);
  text += StepLine(names);
  // Starts at zero for each table, so a withstand limit normalized before any Hi_Set uses the band
  // of zero.
  double hiReference = 0;
  for (const RowCells& cells : steps) text += StepLine(NormalizeStepForFile(cells, hiReference));
  text += MarkerLine(kEndMarker);
  return text;
}

ReadSteps ParseProcedureText(std::string_view text) {
  ReadSteps result;
  Tokens tokens(text);
  std::string_view token;
  // Everything before the step marker, header lines included, is skipped token by token; with no
  // marker, nothing more is read.
  while (tokens.Next(token)) {
    if (token == kProDesStepMarker) {
      result.foundSection = true;
      break;
    }
  }
  if (!result.foundSection) return result;
  // Skips the column-name line, one token per column.
  for (int col = 0; col < kProDesColumns && tokens.Next(token); ++col) {
  }
  double hiReference = 0;
  bool more = true;
  while (more) {
    RowCells cells;
    std::optional<TestFunction> function;
    for (int col = 0; col < kProDesColumns; ++col) {
      // When the tokens run out in the middle of a row, reading stops; the cells read so far stay
      // as the last step, and the rest stay empty.
      if (!tokens.Next(token)) {
        more = false;
        break;
      }
      std::string cell = Trimmed(token);
      if (cell == kNullCell) cell.clear();
      // The null marker is cleared before this check; a first token that is the end marker or
      // longer than kLongestStepNumber ends the steps and is not stored.
      if (col == 0 && (token == kEndMarker || token.size() > kLongestStepNumber)) {
        result.foundEnd = token == kEndMarker;
        more = false;
        break;
      }
      if (col == kColFunction) function = ParseFunction(cell);
      // The arc mode used here belongs to this row only if its column was read already; otherwise
      // it is still empty.
      cells[col] = NormalizedCell(cell, col, function, cells[kColArcMode], hiReference);
      // A step is added at its first cell, so steps.size() is the 1-based number of the step being
      // read.
      if (col == 0) result.steps.emplace_back();
      result.steps.back()[col] = cells[col];
      // An empty cell is filled by design; a text that is no number is worth a word.
      if (!cell.empty() && !IsDecimalText(cell) && cells[col] != cell) {
        // Records the 1-based step, the column, the text that was read and the value it became.
        result.replaced.push_back({static_cast<int>(result.steps.size()), col, cell, cells[col]});
      }
    }
  }
  // Whatever ended the steps, the file is whole only when its end marker comes.
  while (!result.foundEnd && tokens.Next(token)) result.foundEnd = token == kEndMarker;
  // A file with a marker but no step lines still gives one empty step.
  if (result.steps.empty()) result.steps.emplace_back();
  return result;
}

std::string ReplacedCellText(const ReplacedCell& cell) {
  // Reads as Step and the step number, the column's file name in doubled quotes, the original text
  // made visible, and its replacement.
  return "Step" + std::to_string(cell.step) + " ''" + std::string(kProDesFileNames[cell.col]) +
         "'' " + VisibleText(cell.text) + " is no number: read as " + cell.replacement;
}

std::string ReplacedCellsText(const std::vector<ReplacedCell>& replaced) {
  std::string text;
  for (const ReplacedCell& cell : replaced) text += ReplacedCellText(cell) + "\n";
  return text;
}

std::string WriteProcedureFile(HvtForm& form, const std::string& path) {
  return WriteFileAtomically(path, ProcedureFileText(form, path, std::time(nullptr)));
}

std::string ReadProcedureFile(HvtForm& form, const std::string& path,
                              std::vector<ReplacedCell>* replaced) {
  std::error_code error;
  // The size is checked first, so a file larger than kLargestProcedureFile is never loaded.
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return error.message();
  if (size > kLargestProcedureFile) return "the file is too large to be a procedure";
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::strerror(errno);
  // Binary mode keeps CR LF as it is; the tokenizer treats CR as a blank.
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return "the file could not be read to its end";
  const ReadSteps read = ParseProcedureText(text);
  // Every check comes before the grid changes, so an open that fails leaves the procedure on
  // screen as it was.
  if (!read.foundSection)
    return "it holds no procedure steps (no \"" + std::string(kProDesStepMarker) + "\" line)";
  if (!read.foundEnd)
    return "the file is incomplete (no \"" + std::string(kEndMarker) + "\" line): it was cut short";
  for (size_t step = 0; step < read.steps.size(); ++step) {
    for (int col = 0; col < kProDesColumns; ++col) {
      // One unsafe character anywhere refuses the whole file, naming the first step and column
      // where it was found.
      if (HasUnsafeCharacter(read.steps[step][col])) {
        return "Step" + std::to_string(step + 1) + " ''" + std::string(kProDesFileNames[col]) +
               "'' holds a \";\" or a control character, which no cell may hold";
      }
    }
  }
  if (replaced) *replaced = read.replaced;

  Grid& grid = form.ProDesGrid;
  // Step_Name through Ground are cleared, and the rows are resized to the number of steps plus the
  // heading row.
  grid.ClearRect(kColStepName, 1, kColGround, grid.RowCount() - 1);
  grid.SetRowCount(static_cast<int>(read.steps.size()) + 1);
  // The first step number is kept before it is overwritten, so it can be put back below.
  const std::string firstNumber = grid.Cell(kColStep, 1);
  for (size_t step = 0; step < read.steps.size(); ++step) {
    const int row = static_cast<int>(step) + 1;
    for (int col = 0; col < kProDesColumns; ++col) grid.SetCell(col, row, read.steps[step][col]);
  }
  // A section without a step line leaves one empty step that keeps its number.
  if (read.steps.size() == 1 && read.steps[0] == RowCells{}) grid.SetCell(kColStep, 1, firstNumber);
  // StepCount follows the grid: one less than its rows, for the heading row.
  form.StepCount = grid.RowCount() - 1;
  return {};
}

}  // namespace hvt
