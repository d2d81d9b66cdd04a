// The commands that write one procedure step into the instrument: per parameter the
// setting, its query and the reply that proves it was taken, built from the row's texts
// alone. Which parameters a function has, the rounding guard that makes the instrument
// round as the designer did, and the reply forms all live here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "designer/cell_check.h"
#include "instrument/commands.h"

namespace hvt {

struct ParameterCommand {
  int col = 0;               // the designer column it comes from
  std::string setting;       // "MANU:ACW:VOLT 1.50005"
  std::string query;         // "MANU:ACW:VOLT?"
  std::string expected;      // "1.500kV"
  bool numberError = false;  // the cell holds no number: nothing may be sent
  // The same setting by name: what the transport sends.
  Command command = Command::Clear;
  std::optional<TestFunction> function{};
  std::string argument{};  // "1.50005"
  // The lines are what count: the name is how they were made.
  bool operator==(const ParameterCommand& other) const {
    return col == other.col && setting == other.setting && query == other.query &&
           expected == other.expected && numberError == other.numberError;
  }
};

// The parameter label of a column in the download's messages (" ''Hi_Set'' "), and the
// column of the result grid that shows it.
std::string_view ParameterLabel(int col);
int ResultColumnOfParameter(int col);

// The step's parameters in the order they are sent; the function preparation goes before
// the Hi_Set (column 6). `model` may be null (no model: no guards, no IR values).
std::vector<ParameterCommand> StepParameterCommands(const RowCells& row, const ModelInfo* model,
                                                    bool commaDecimalLocale);

}  // namespace hvt
