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
inline constexpr std::uintmax_t kLargestProcedureFile = 64u * 1024 * 1024;

// The text of the whole file for the grid's steps.
std::string ProcedureFileText(const HvtForm& form, const std::string& path, std::time_t now);
// One step line ("%6s %10s ..." of the twenty cells, empty cells as "(null)").
std::string StepLine(const RowCells& cells);
// A row's cells as the file holds them: empty cells "(null)", number cells normalised.
// `hiReference` carries the Hi_Set value across the steps of one file.
RowCells NormalizeStepForFile(const RowCells& cells, double& hiReference);

struct ReadSteps {
  bool foundSection = false;
  std::vector<RowCells> steps;  // at least one when the section was found
};
// The steps of a file's text, as the reader takes them.
ReadSteps ParseProcedureText(std::string_view text);

// Writes the grid to `path`, replacing a file there only when the whole text was written.
// Empty on success, else the platform's reason.
std::string WriteProcedureFile(HvtForm& form, const std::string& path);
// Replaces the grid's steps by the file's. Empty on success; otherwise the reason, and the
// grid is as it was.
std::string ReadProcedureFile(HvtForm& form, const std::string& path);

}  // namespace hvt
