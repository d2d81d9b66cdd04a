/*
 * Checks the model table: each group predicate matches whole names exactly, and Models() lists the
 * nine models in the order, groups and functions of the table below.
 */
#include "instrument/model_table.h"

#include <gtest/gtest.h>

namespace hvt {
namespace {

// Suffix and case both count: "HVT-7310" is no model, so FindModel gives null and no group claims
// it. An empty name is in no group and has no functions.
TEST(ModelTableTest, GroupsAreExactNameComparisons) {
  EXPECT_TRUE(IsSeriesBModel("HVT-7310R"));
  EXPECT_EQ(FindModel("HVT-7310"), nullptr);
  EXPECT_FALSE(IsSeriesBModel("HVT-7310"));
  EXPECT_FALSE(IsSeriesAModel("hvt-7110"));
  for (auto group : {IsSeriesAModel, IsSeriesBModel, Is50WDcwModel, Is100WDcwModel, IsMegohmIrModel,
                     IsGigohmIrModel, IsIrModel}) {
    EXPECT_FALSE(group(""));
  }
  EXPECT_TRUE(FunctionsOf("").empty());
}

TEST(ModelTableTest, EveryModelBelongsToItsGroups) {
  struct Row {
    const char* name;
    bool seriesA, watts50, watts100, megohm, gigohm;
    std::vector<std::string_view> functions;
  };
  const Row rows[] = {
      {"HVT-7110", true, false, false, false, false, {"ACW"}},
      {"HVT-7120", true, true, false, false, false, {"ACW", "DCW"}},
      {"HVT-7130", true, true, false, true, false, {"ACW", "DCW", "IR"}},
      {"HVT-7140", true, true, false, true, false, {"ACW", "DCW", "IR", "GB"}},
      {"HVT-7230", false, false, true, false, true, {"ACW", "DCW", "IR"}},
      {"HVT-7240", false, false, true, false, true, {"ACW", "DCW", "IR", "GB"}},
      {"HVT-7310R", false, false, false, false, false, {"ACW"}},
      {"HVT-7320R", false, false, true, false, false, {"ACW", "DCW"}},
      {"HVT-7330R", false, false, true, false, true, {"ACW", "DCW", "IR"}},
  };
  // The size is asserted first so that Models()[i] below stays in range; a count mismatch stops
  // the test here.
  ASSERT_EQ(Models().size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    EXPECT_EQ(Models()[i].name, row.name);
    EXPECT_EQ(IsSeriesAModel(row.name), row.seriesA) << row.name;
    // No listed model is in both series or in neither, so series B is checked as the negation of
    // series A.
    EXPECT_EQ(IsSeriesBModel(row.name), !row.seriesA) << row.name;
    EXPECT_EQ(Is50WDcwModel(row.name), row.watts50) << row.name;
    EXPECT_EQ(Is100WDcwModel(row.name), row.watts100) << row.name;
    EXPECT_EQ(IsMegohmIrModel(row.name), row.megohm) << row.name;
    EXPECT_EQ(IsGigohmIrModel(row.name), row.gigohm) << row.name;
    EXPECT_EQ(FunctionsOf(row.name), row.functions) << row.name;
  }
}

}  // namespace
}  // namespace hvt
