// One result row as the run makes it: the loaded step's settings as the result table shows
// them, the three readings with their numbers, the judgement and whether it was judged. The
// result table, the run records and hvtctl's lines each take it from here.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "instrument/vocabulary.h"
#include "shell/hvt_form.h"

namespace hvt {

// Columns 0..15 hold the step's settings, 16..18 its readings, 19 the judgement.
inline constexpr int kResultSettingColumns = 16;
inline constexpr int kResultReadings = 3;

struct ResultReading {
  std::string text;             // as the table shows it ("2.50 mA"); empty before the result
  std::string unit;             // as received ("mA", "GOhm", "S")
  std::optional<double> value;  // the number shown; none above the range (">50.0 GOhm")
};

struct StepResult {
  int row = 0;   // in the result table
  int loop = 0;  // from 1
  int step = 0;  // the loaded procedure's step, from 1
  std::array<std::string, kResultSettingColumns> settings;
  std::array<ResultReading, kResultReadings> readings;  // first, second, time
  std::string judgement;  // "PASS", "FAIL", "FAIL(HI)", "STOP" or empty
  bool judged = false;    // the tester's result line was read into it

  Verdict verdict() const { return ParseVerdict(judgement); }
  // Column `col` (0..19) as the result table shows it.
  const std::string& Cell(int col) const;
};

}  // namespace hvt
