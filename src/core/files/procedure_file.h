// The procedure file: a header, one fixed-width line per step with the twenty columns of
// the designer grid, and an end marker. Written by Save and read by Open.
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "designer/cell_check.h"

namespace hvt {

struct HvtForm;

inline constexpr std::string_view kProDesStepMarker = "**********ProDesStep**********";
inline constexpr std::string_view kProDesStem = "ProDes";
// Files larger than this are no procedure (100,000 steps take about 18 MB).
inline constexpr std::uintmax_t kLargestProcedureFile = std::uintmax_t{64} * 1024 * 1024;

// The text of the whole file for the grid's steps.
std::string ProcedureFileText(const HvtForm& form, const std::string& path, std::time_t now);
// The step table of such a file, from the step marker line to the end line, for `steps`.
std::string StepTableText(const std::vector<RowCells>& steps);
// One step line ("%6s %10s ..." of the twenty cells, empty cells as "(null)").
std::string StepLine(const RowCells& cells);
// A row's cells as the file holds them: empty cells "(null)", number cells normalised.
// `hiReference` carries the Hi_Set value across the steps of one file.
RowCells NormalizeStepForFile(const RowCells& cells, double& hiReference);

// A cell whose text in the file was no number and that the reader replaced.
struct ReplacedCell {
  int step = 0;  // 1 for the first step line
  int col = 0;
  std::string text;         // as the file holds it
  std::string replacement;  // as the grid holds it
};

struct ReadSteps {
  bool foundSection = false;
  bool foundEnd = false;        // the end marker came: the file was not cut short
  std::vector<RowCells> steps;  // at least one when the section was found
  std::vector<ReplacedCell> replaced;
};

inline constexpr std::string_view kReplacedCellsHeading =
    "These cells held no number and were replaced; check them before loading:\n";
// What Open tells the operator about the replaced cells ("Step3 ''Lo_Set'' ..."), one line
// each; empty when none was replaced.
std::string ReplacedCellsText(const std::vector<ReplacedCell>& replaced);
std::string ReplacedCellText(const ReplacedCell& cell);
// The steps of a file's text, as the reader takes them.
ReadSteps ParseProcedureText(std::string_view text);

// Writes the grid to `path`, replacing a file there only when the whole text was written.
// Empty on success, else the platform's reason.
std::string WriteProcedureFile(HvtForm& form, const std::string& path);
// Replaces the grid's steps by the file's. Empty on success; otherwise the reason, and the
// grid is as it was: a file cut short (no end marker) and a cell that holds a ";" or a
// control character are refused. `replaced` receives the cells whose text was no number.
std::string ReadProcedureFile(HvtForm& form, const std::string& path,
                              std::vector<ReplacedCell>* replaced = nullptr);

}  // namespace hvt
