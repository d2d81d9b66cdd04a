// The procedure step record: the twenty columns of the designer grid, their headers and
// file names, the default step and the defaults that a change of function writes.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "instrument/vocabulary.h"
#include "shell/hvt_form.h"

namespace hvt {

// Designer grid columns.
enum ProDesColumn : int {
  kColStep = 0,
  kColStepName = 1,
  kColFunction = 2,
  kColFreq = 3,
  kColTestValue = 4,
  kColTestUnit = 5,
  kColHiSet = 6,
  kColHiUnit = 7,
  kColLoSet = 8,
  kColLoUnit = 9,
  kColRef = 10,
  kColRefUnit = 11,
  kColRamp = 12,
  kColTimer = 13,
  kColArcMode = 14,
  kColArcValue = 15,
  kColPassHold = 16,
  kColFailMode = 17,
  kColMaxHold = 18,
  kColGround = 19,
};
static_assert(kColGround + 1 == kProDesColumns);

inline constexpr int kMaxSteps = 100;

// Header texts of row 0; columns 4 and 5 are empty under the two-line caption.
extern const std::array<std::string_view, kProDesColumns> kProDesHeaders;
inline constexpr std::string_view kTestValueCaptionLine1 = " Test_Volt/Current";
inline constexpr std::string_view kTestValueCaptionLine2 = "   Value       Unit";
// Column names in the procedure file.
extern const std::array<std::string_view, kProDesColumns> kProDesFileNames;

// Writes the default step into columns 1..19 of `row`; column 0 is left to the numbering.
void WriteDefaultStep(HvtForm& form, int row);

// After the Function cell of `row` was changed to `function`: clears columns 1 and 3..19
// and writes that function's defaults for the connected model.
void ApplyFunctionDefaults(HvtForm& form, int row, std::string_view function);

// A step number as the instrument selects it: "007" for 7, "042" for 42, plain from 100 on.
std::string StepSelectionText(long long step);
// The instrument step that a step cell selects, in the download and in the run alike: the
// cell's number 1..99 with its leading zeros; any other text as written (the instrument
// refuses what it does not have).
std::string StepCellSelectionText(const std::string& cell);

// A ";" would end a command on the wire and start another; a control character is no
// text of any cell. Neither may reach the tester.
bool HasUnsafeCharacter(std::string_view text);

// Renumbers column 0 of every data row 1, 2, 3, ...
void RenumberSteps(Grid& grid);

}  // namespace hvt
