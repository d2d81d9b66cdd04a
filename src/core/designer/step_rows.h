// Adding and removing steps in the procedure grid: Add Step and F2 with their count, a row
// inserted by the Insert key or appended by Enter in the last cell, and the Delete key.
// A procedure has 1 to 100 steps.
#pragma once

#include <string_view>

namespace hvt {

struct HvtForm;

inline constexpr std::string_view kStepCountRangeMessage = " 1 <= Step Count <= 100 ";
inline constexpr std::string_view kStepRangeMessage = " 1 <= Step <= 100 !";
inline constexpr std::string_view kAddCountMessage = "Wrong 1 <= key in step <=50 !";
inline constexpr std::string_view kAddStepCaption = "Apply Step";
inline constexpr std::string_view kAddStepPrompt = "Please key in Step";
inline constexpr int kMaxStepsAddedAtOnce = 50;

// Asks for a count and appends that many default steps (at most up to 100). From the F2
// key the last step's columns 14..19 are reset first.
void AppendSteps(HvtForm& form, bool fromF2Key);
void ProDesInsertStepBtnClick(HvtForm& form);

// The grid has inserted (Insert) or appended (Enter in the last cell) an empty row, which
// is now current: it gets the default step, or goes again beyond 100 steps.
void ProDesGridAutoInsertRow(HvtForm& form, int newRow);
void ProDesGridAutoAddRow(HvtForm& form, int newRow);

// True when the grid may delete the row; the only step is reset instead.
bool ProDesGridCanDeleteRow(HvtForm& form, int row);
void ProDesGridAutoDeleteRow(HvtForm& form, int row);

// The keys the grid acts on itself when its switches allow: Insert, Delete, and Enter that
// moves to the next cell and appends a row after the last.
void ProDesGridInsertKey(HvtForm& form);
void ProDesGridDeleteKey(HvtForm& form);
// Ctrl+Z: the step deleted last comes back, with its cells, where it was.
void ProDesGridUndoDelete(HvtForm& form);
// Any key: Enter arms the current cell's check and moves on; F2 appends steps.
void ProDesGridKeyDown(HvtForm& form, int key);

}  // namespace hvt
