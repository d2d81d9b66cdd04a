/*
 * Tests how designer rows are filled: the single default step of a new window, and the defaults
 * ApplyFunctionDefaults writes for each function on each kind of model. RowTexts collects a row
 * from column 1 onward, and kDefaultStep is the expected ACW row, so both tests compare whole rows
 * rather than single cells.
 */
#include "designer/step_record.h"

#include <gtest/gtest.h>

#include "form_fixture.h"

namespace hvt {
namespace {

using testing::FormTest;

// Collects the texts of one row from column 1 to the last column, leaving out column 0.
std::vector<std::string> RowTexts(const Grid& grid, int row) {
  std::vector<std::string> texts;
  for (int col = 1; col < grid.ColCount(); ++col) texts.push_back(grid.Cell(col, row));
  return texts;
}

// Expected cells of the ACW step a fresh window shows, starting at column 1.
const std::vector<std::string> kDefaultStep = {
    "",   "ACW", "50",  "0.100", "KV", "1.000", "mA",       "0.000", "mA", "0.000",
    "mA", "0.1", "1.0", "Off",   "",   "Off",   "Continue", "Off",   "Off"};

class StepRecordTest : public FormTest {};

TEST_F(StepRecordTest, FreshWindowShowsOneDefaultStep) {
  EXPECT_EQ(form.ProDesGrid.RowCount(), 2);
  EXPECT_EQ(form.ProDesGrid.Cell(kColStep, 1), "1");
  EXPECT_EQ(RowTexts(form.ProDesGrid, 1), kDefaultStep);
  EXPECT_EQ(form.StepCount, 1);
}

TEST_F(StepRecordTest, FunctionDefaultsForEveryFunctionAndModelKind) {
  const struct {
    const char* model;
    const char* function;
    std::vector<std::string> row;
  } cases[] = {
      {"HVT-7140", "ACW", kDefaultStep},
      {"HVT-7140",
       "DCW",
       {"", "DCW", "", "0.100", "KV", "1.000", "mA", "0.000", "mA", "0.000", "mA", "0.1", "1.0",
        "Off", "", "Off", "Continue", "Off", "Off"}},
      {"HVT-7140",
       "IR",
       {"", "IR", "", "0.100", "KV", "9999", "M_ohm", "1", "M_ohm", "0", "M_ohm", "0.1", "1.0", "",
        "", "Off", "Continue", "Off", ""}},
      {"HVT-7240",
       "IR",
       {"", "IR", "", "0.100", "KV", "50.00", "G_ohm", "1", "M_ohm", "0", "M_ohm", "0.1", "1.0", "",
        "", "Off", "Continue", "Off", ""}},
      {"",
       "IR",
       {"", "IR", "", "0.100", "KV", "", "", "", "", "", "", "0.1", "1.0", "", "", "Off",
        "Continue", "Off", ""}},
      {"HVT-7240",
       "GB",
       {"", "GB", "50", "3.00", "A", "100.0", "m_ohm", "0.0", "m_ohm", "0.0", "m_ohm", "", "1.0",
        "", "", "Off", "Continue", "Off", ""}},
  };
  // An empty model still gets IR defaults, but with blank limit and unit cells, while HVT-7240
  // gets G_ohm limits where HVT-7140 gets M_ohm.
  for (const auto& c : cases) {
    form.ModelName = c.model;
    // A row full of other texts: every cell must be rewritten or cleared.
    for (int col = 1; col < kProDesColumns; ++col) form.ProDesGrid.SetCell(col, 1, "x");
    form.ProDesGrid.SetCell(kColFunction, 1, c.function);
    ApplyFunctionDefaults(form, 1, c.function);
    EXPECT_EQ(RowTexts(form.ProDesGrid, 1), c.row) << c.model << " " << c.function;
    // The step number is outside what the defaults write, so it must survive the 'x' fill and the
    // defaults.
    EXPECT_EQ(form.ProDesGrid.Cell(kColStep, 1), "1");
  }
}

}  // namespace
}  // namespace hvt
