// The export of runs with hostile text: formula starts, bytes that are not UTF-8, line
// breaks, quotes and commas. Read back with a CSV reader and a JSON parser, every run and
// step arrives, and no cell is run by a spreadsheet as a formula.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

#include "common/utf8_text.h"
#include "records/export.h"
#include "records/sqlite_store.h"
#include "store_fixture.h"

namespace hvt::records {
namespace {

// RFC 4180 as a spreadsheet reads it: quoted fields may hold commas, quotes and line breaks.
std::vector<std::vector<std::string>> ReadCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows(1);
  std::string field;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().push_back(std::move(field));
      field.clear();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      rows.back().push_back(std::move(field));
      field.clear();
      rows.emplace_back();
      ++i;
    } else {
      field += c;
    }
  }
  rows.pop_back();  // after the last line end
  return rows;
}

// The texts a serial number, an operator or a step name may bring.
const std::vector<std::string> kHostile = {
    "=cmd|' /C calc'!A0", "+SUM(A1:A9)", "-2+3",       "@SUM(A1)", "\tindented",
    "\rreturn",           "two\nlines",  "a, \"b\" c", "caf\xe9",  "\xff\xfe broken",
};

TEST(Export, HostileTextArrivesWholeAndInert) {
  testing::TempFolder folder;
  SqliteStore store((folder.Path() / "results.db").string());
  std::string error;
  // Each text as a run's serial and operator, and as its step's name: written as a store
  // written before texts were checked would hold them.
  for (size_t i = 0; i < kHostile.size(); ++i) {
    RunRecord run;
    run.runId = "run-" + std::to_string(i);
    run.startedAt = "2026-12-12T09:00:0" + std::to_string(i) + ".000Z";
    run.dutSerial = kHostile[i];
    run.operatorName = kHostile[i];
    ASSERT_TRUE(store.Write(run, error)) << error;
    StepRecord step;
    step.runId = run.runId;
    step.seq = 1;
    step.stepName = kHostile[i];
    step.ref = "----";
    step.secondReading = "-0.5";
    ASSERT_TRUE(store.Write(step, error)) << error;
  }
  std::vector<StoredRun> runs;
  ASSERT_TRUE(store.Runs({}, runs, error)) << error;
  std::vector<ExportedRun> exported;
  for (StoredRun& run : runs) {
    ExportedRun entry{run, {}};
    ASSERT_TRUE(store.Steps(run.run.runId, entry.steps, error)) << error;
    exported.push_back(std::move(entry));
  }

  std::ostringstream csv;
  WriteExported(exported, ExportFormat::Csv, csv);
  const auto rows = ReadCsv(csv.str());
  ASSERT_EQ(rows.size(), kHostile.size() + 1);
  const auto column = [&rows](const std::string& name) {
    return static_cast<size_t>(std::find(rows[0].begin(), rows[0].end(), name) - rows[0].begin());
  };
  for (size_t row = 1; row < rows.size(); ++row) {
    ASSERT_EQ(rows[row].size(), rows[0].size()) << "row " << row;
    const std::string& serial = rows[row][column("dut_serial")];
    const std::string& written = kHostile[kHostile.size() - row];  // newest first
    EXPECT_TRUE(std::string("=+-@\t\r").find(serial.front()) == std::string::npos) << serial;
    EXPECT_EQ(serial, std::string("=+-@\t\r").find(written.front()) == std::string::npos
                          ? written
                          : "'" + written);
    EXPECT_EQ(rows[row][column("step_name")], serial);
    EXPECT_EQ(rows[row][column("ref")], "----") << "a dash filler is no formula";
    EXPECT_EQ(rows[row][column("second_reading")], "-0.5") << "a number is no formula";
  }

  std::ostringstream json;
  WriteExported(exported, ExportFormat::JsonLines, json);
  std::istringstream lines(json.str());
  std::string line;
  size_t count = 0;
  while (std::getline(lines, line)) {
    const auto parsed = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << line;
    EXPECT_EQ(parsed["steps"].size(), 1u);
    ++count;
  }
  EXPECT_EQ(count, kHostile.size()) << "no export stops midway";
}

TEST(Export, TextThatIsNotUtf8IsReadAsLatin1) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"plain", "plain"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},                // valid UTF-8 stays
      {"caf\xe9", "caf\xc3\xa9"},                    // Latin-1 é
      {"\xff\xfe", "\xc3\xbf\xc3\xbe"},              // bytes never valid in UTF-8
      {"\xc3", "\xc3\x83"},                          // a sequence cut short
      {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80"},  // a surrogate is not valid
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ValidUtf8(c.in), c.out) << c.in;
    EXPECT_TRUE(IsValidUtf8(ValidUtf8(c.in)));
    EXPECT_EQ(IsValidUtf8(c.in), c.in == c.out);
  }
}

}  // namespace
}  // namespace hvt::records
