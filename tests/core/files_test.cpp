// The procedure and result files: exact bytes against golden files, the normalisation of
// number cells, the reader's rules on good and bad files, and the Save and Open buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "designer/designer_modes.h"
#include "designer/step_record.h"
#include "files/file_frame.h"
#include "files/procedure_buttons.h"
#include "files/procedure_file.h"
#include "files/result_file.h"
#include "form_fixture.h"
#include "platform/platform.h"

namespace hvt {
namespace {

namespace fs = std::filesystem;
using testing::FormTest;

// Reads the golden file as raw bytes, so CR LF line ends are compared exactly. A missing file
// reads as an empty string.
std::string Golden(const char* name) {
  std::ifstream file(fs::path(HVT_GOLDEN_DIR) / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

using testing::ReadAll;

// Writes in binary mode, so the bytes given reach the disk unchanged.
void WriteAll(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The text from line `first` (from 1) to the end.
std::string FromLine(const std::string& text, int first) {
  // Skips first - 1 line feeds: FromLine("a\nb\nc", 2) gives "b\nc". A text with fewer lines gives
  // an empty string.
  size_t at = 0;
  for (int line = 1; line < first && at != std::string::npos; ++line) {
    at = text.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  return at == std::string::npos ? std::string() : text.substr(at);
}

class FilesTest : public FormTest {
 protected:
  FilesTest() { form.ExeDateTime.clear(); }
  std::string Path(const std::string& name) { return (folder.Path() / name).string(); }
  void SetRow(int row, std::vector<std::pair<int, std::string>> cells) {
    // Grows the grid when `row` is past its end, and never shrinks it.
    if (form.ProDesGrid.RowCount() <= row) form.ProDesGrid.SetRowCount(row + 1);
    for (auto& [col, text] : cells) form.ProDesGrid.SetCell(col, row, text);
  }
  std::string SavedText() { return ProcedureFileText(form, Path("p_ProDes.txt"), 0); }
  const std::string& Cell(int col, int row) { return form.ProDesGrid.Cell(col, row); }
};

TEST_F(FilesTest, TheDefaultProcedureIsWrittenByteForByte) {
  EXPECT_EQ(FromLine(SavedText(), 6), Golden("default_procedure_tail.txt"));
}

TEST_F(FilesTest, AnAcwAndAnIrStepOfAGigohmModel) {
  Connect("HVT-7240");
  form.ProDesGrid.SetRowCount(3);
  form.ProDesGrid.SetCell(kColStep, 2, "2");
  form.ProDesGrid.SetCell(kColFunction, 2, "IR");
  ApplyFunctionDefaults(form, 2, "IR");
  SetRow(2, {{kColStepName, "INS01"}, {kColTestValue, "0.500"}});
  EXPECT_EQ(FromLine(SavedText(), 6), Golden("acw_and_ir_steps_tail.txt"));
}

TEST_F(FilesTest, HeaderLinesHaveTheirWidths) {
  const std::string text = ProcedureFileText(form, "/x/demo_ProDes.txt", 0);
  std::vector<std::string> lines;
  // Splits on CR LF only. A last line with no CR LF after it is not collected.
  for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(text.substr(at, end - at));
  }
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0].size(), 15u);
  EXPECT_EQ(lines[0].rfind("Date:", 0), 0u);
  // "Date:" plus a 10-character date gives 15 characters, with the second "/" of the date at index
  // 9.
  EXPECT_EQ(lines[0][9], '/');
  EXPECT_EQ(lines[1].size(), 13u);
  EXPECT_EQ(lines[1].rfind("Time:", 0), 0u);
  EXPECT_EQ(lines[2], "File_Name:/x/demo_ProDes.txt");
  EXPECT_EQ(lines[3], "Version:1.190808");
  // An empty exe time is written as 19 blanks, the width of a full date-time.
  EXPECT_EQ(lines[4], "Exe_DateTime=" + std::string(19, ' '));
  form.ExeDateTime = "2019/08/08-10:20:30";
  // 34 characters are "Exe_DateTime=" (13), the 19-character time and the CR LF.
  EXPECT_EQ(FromLine(ProcedureFileText(form, "p", 0), 5).substr(0, 34),
            "Exe_DateTime=2019/08/08-10:20:30\r\n");
  // Checks the header split before ExeDateTime was set.
  EXPECT_EQ(lines[5], "**********ProDesStep**********");
}

TEST_F(FilesTest, NumberCellsAreNormalisedOnTheWayOut) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> cells;
    int col;
    const char* written;
  };
  // Hi_Set 20 gets one decimal and pulls Lo_Set 5 into the same band. Hi_Set 0.5 gets three
  // decimals. An arc value gets decimals only while arc mode is on. A ramp of 1.25 becomes 1.3.
  // Cells that are no number become zero, and an IR Lo_Set of "M" becomes 1. GB and IR cells keep
  // their text, except GB Hi_Set 100 becomes 100.0. An empty cell is written as (null).
  const Case cases[] = {
      {"HiSetBand", {{kColHiSet, "20"}, {kColLoSet, "5"}}, kColHiSet, "20.0"},
      {"LoSetByHiSetBand", {{kColHiSet, "20"}, {kColLoSet, "5"}}, kColLoSet, "5.0"},
      {"SmallHiSet",
       {{kColHiSet, "0.5"}, {kColArcMode, "Continue"}, {kColArcValue, "1"}},
       kColHiSet,
       "0.500"},
      {"ArcValueOn",
       {{kColHiSet, "0.5"}, {kColArcMode, "Continue"}, {kColArcValue, "1"}},
       kColArcValue,
       "1.000"},
      {"ArcValueOffKept", {{kColArcMode, "Off"}, {kColArcValue, "7"}}, kColArcValue, "7"},
      {"TimerNoNumber", {{kColTimer, "abc"}}, kColTimer, "0.0"},
      {"RampRounded", {{kColRamp, "1.25"}}, kColRamp, "1.3"},
      {"HiSetNoNumber", {{kColHiSet, "x"}}, kColHiSet, "0.000"},
      {"GbOneDecimal", {{kColFunction, "GB"}, {kColHiSet, "100"}}, kColHiSet, "100.0"},
      {"GbRampKept", {{kColFunction, "GB"}, {kColRamp, "x"}}, kColRamp, "x"},
      {"IrKept", {{kColFunction, "IR"}, {kColHiSet, "50.00"}}, kColHiSet, "50.00"},
      {"IrNoNumber", {{kColFunction, "IR"}, {kColLoSet, "M"}}, kColLoSet, "1"},
      {"EmptyIsNull", {{kColHiSet, ""}}, kColHiSet, "(null)"},
  };
  for (const Case& c : cases) {
    // Each case starts from grid row 1 as it is, with only its own cells changed.
    RowCells row;
    for (int col = 0; col < kProDesColumns; ++col) row[col] = Cell(col, 1);
    for (auto& [col, text] : c.cells) row[col] = text;
    // A fresh reference of 0 for each case, so no earlier Hi_Set band carries over.
    double reference = 0;
    EXPECT_EQ(NormalizeStepForFile(row, reference)[c.col], c.written) << c.name;
  }
}

TEST_F(FilesTest, TheHiReferenceIsCarriedToAStepWithoutHiSet) {
  SetRow(1, {{kColHiSet, "20"}});
  SetRow(2, {{kColStep, "2"}, {kColFunction, "ACW"}, {kColLoSet, "5"}, {kColHiSet, ""}});
  const ReadSteps read = ParseProcedureText(SavedText());
  ASSERT_EQ(read.steps.size(), 2u);
  // Reading back, step 2's empty Hi_Set reads as 0, so its Lo_Set 5 is read with three decimals.
  EXPECT_EQ(read.steps[1][kColLoSet], "5.000") << "reading: the empty Hi_Set is 0 again";
  double reference = 0;
  RowCells first, second;
  for (int col = 0; col < kProDesColumns; ++col) {
    first[col] = Cell(col, 1);
    second[col] = Cell(col, 2);
  }
  // Writing step 1 leaves the reference at its Hi_Set of 20. Step 2, whose Hi_Set is empty, then
  // takes the one-decimal band of that reference.
  NormalizeStepForFile(first, reference);
  EXPECT_EQ(NormalizeStepForFile(second, reference)[kColLoSet], "5.0")
      << "writing: step 1's Hi_Set band holds";
}

TEST_F(FilesTest, EveryFunctionAndBothIrKindsRoundTrip) {
  for (const char* model : {"HVT-7240", "HVT-7140"}) {
    Connect(model);
    const char* functions[] = {"ACW", "DCW", "IR", "GB"};
    form.ProDesGrid.SetRowCount(5);
    for (int row = 1; row <= 4; ++row) {
      form.ProDesGrid.SetCell(kColFunction, row, functions[row - 1]);
      ApplyFunctionDefaults(form, row, functions[row - 1]);
    }
    RenumberSteps(form.ProDesGrid);
    SetRow(1, {{kColStepName, "Acw_1"}, {kColArcMode, "Stop"}, {kColArcValue, "1.000"}});
    SetRow(2, {{kColHiSet, "20.0"}, {kColLoSet, "5.0"}, {kColRef, "1.0"}});
    const Grid before = form.ProDesGrid;
    const std::string path = Path(std::string(model) + "_ProDes.txt");
    ASSERT_EQ(WriteProcedureFile(form, path), "");
    // The grid is cut to one step before reading, so the reader must grow it back to the file's
    // step count.
    form.ProDesGrid.SetRowCount(2);
    ASSERT_EQ(ReadProcedureFile(form, path), "");
    ASSERT_EQ(form.ProDesGrid.RowCount(), before.RowCount()) << model;
    for (int row = 1; row < before.RowCount(); ++row) {
      for (int col = 0; col < kProDesColumns; ++col) {
        // Only an empty Ramp or Arc_Value that the reader filled in may differ. Every other cell
        // must come back exactly.
        const bool filled = before.Cell(col, row).empty() &&
                            (col == kColRamp || col == kColArcValue) &&
                            !form.ProDesGrid.Cell(col, row).empty();
        if (filled) continue;  // the reader fills empty number cells (checked elsewhere)
        EXPECT_EQ(form.ProDesGrid.Cell(col, row), before.Cell(col, row))
            << model << " step " << row << " column " << col;
      }
    }
    EXPECT_EQ(form.StepCount, 4);
  }
}

TEST_F(FilesTest, TheReaderFillsEmptyNumberCellsAndTakesStepNumbersAsWritten) {
  const std::string text =
      "junk before\r\n**********ProDesStep**********\r\n" + std::string(20 * 2, 'n') + "\r\n";
  std::string names;
  for (int i = 0; i < 20; ++i) names += " name";
  // The 20 tokens of one step, with units as tokens of their own. (null) stands for an empty cell.
  std::string step7 =
      "7 (null) ACW 50 1.000 KV (null) mA (null) mA (null) mA (null) (null) Continue (null) "
      "Off Continue Off Off";
  const ReadSteps read = ParseProcedureText("**********ProDesStep**********" + names + "\n" +
                                            step7 + "\n**********END**********\n");
  ASSERT_EQ(read.steps.size(), 1u);
  const RowCells& s = read.steps[0];
  EXPECT_EQ(s[kColStep], "7");
  // A (null) step name reads back as empty. Empty number cells read as zero in their column's
  // form, and an empty Arc_Value reads as 1.000.
  EXPECT_EQ(s[kColStepName], "");
  EXPECT_EQ(s[kColHiSet], "0.000");
  EXPECT_EQ(s[kColRamp], "0.0");
  EXPECT_EQ(s[kColTimer], "0.0");
  EXPECT_EQ(s[kColArcValue], "1.000");
  (void)text;
}

TEST_F(FilesTest, TheReaderEndsAtTheMarkerALongFirstTokenOrTheEndOfTheText) {
  std::string names;
  for (int i = 0; i < 20; ++i) names += " name";
  std::string step;
  for (int i = 0; i < 20; ++i) step += " 1";
  const std::string head = "**********ProDesStep**********" + names;
  // Reading stops at the END marker, so the step after it is not read.
  EXPECT_EQ(ParseProcedureText(head + step + step + " **********END**********" + step).steps.size(),
            2u);
  // A first token of 11 characters also ends the reading.
  EXPECT_EQ(ParseProcedureText(head + step + " 12345678901" + step).steps.size(), 1u);
  // A step cut off by the end of the text is still kept as a step.
  EXPECT_EQ(ParseProcedureText(head + step + " 2 half").steps.size(), 2u) << "a cut step stays";
  const ReadSteps none = ParseProcedureText(head + " **********END**********");
  // A section with no step lines still yields one step, with every cell empty.
  ASSERT_EQ(none.steps.size(), 1u);
  EXPECT_EQ(none.steps[0], RowCells{});
  EXPECT_FALSE(ParseProcedureText("no marker at all").foundSection);
  EXPECT_FALSE(ParseProcedureText("").foundSection);
  std::string many = head;
  for (int i = 0; i < 150; ++i) many += step;
  // The reader itself has no 100-step limit.
  EXPECT_EQ(ParseProcedureText(many).steps.size(), 150u) << "beyond 100 steps too";
}

TEST_F(FilesTest, AFileThatCannotBeReadLeavesTheProcedureAndSaysWhy) {
  Connect("HVT-7240");
  SetRow(1, {{kColStepName, "Mine"}});
  MarkProcedureSaved(form);  // what Open asks about is another test's
  const auto keep = [&] { EXPECT_EQ(Cell(kColStepName, 1), "Mine"); };
  EXPECT_NE(ReadProcedureFile(form, Path("missing_ProDes.txt")), "");
  keep();
  // Taking the length from sizeof keeps the leading NUL byte and drops only the terminator.
  const char binary[] = "\0\x01\xff\xfe garbage";
  WriteAll(folder.Path() / "binary_ProDes.txt", std::string(binary, sizeof binary - 1));
  EXPECT_NE(ReadProcedureFile(form, Path("binary_ProDes.txt")), "");
  keep();
  WriteAll(folder.Path() / "empty_ProDes.txt", "");
  EXPECT_NE(ReadProcedureFile(form, Path("empty_ProDes.txt")), "");
  keep();

  // Open shows the reader's reason in one box, which starts with "Cannot open ", the path and ":
  // ".
  ui.fileAnswers = {Path("binary_ProDes.txt")};
  run.Downloaded = false;
  ProDesOpenBtnClick(run);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text.rfind("Cannot open " + Path("binary_ProDes.txt") + ": ", 0), 0u)
      << ui.boxes[0].text;
  keep();
}

TEST_F(FilesTest, OpenRefusesACutFileAndUnsafeCellsAndNamesReplacedCells) {
  Connect("HVT-7240");
  SetRow(1, {{kColStepName, "Mine"}, {kColLoSet, "0.500"}});
  MarkProcedureSaved(form);
  ASSERT_EQ(WriteProcedureFile(form, Path("good_ProDes.txt")), "");
  const std::string saved = ReadAll(Path("good_ProDes.txt"));
  const auto open = [&](const std::string& name, const std::string& text) {
    WriteAll(folder.Path() / name, text);
    ui.boxes.clear();
    ui.fileAnswers = {Path(name)};
    ProDesOpenBtnClick(run);
    return ui.Texts();
  };
  const auto keep = [&] { EXPECT_EQ(Cell(kColStepName, 1), "Mine"); };

  // The text cut just before the END marker, so every step is present but the file is incomplete.
  const std::string cut = saved.substr(0, saved.find("**********END"));
  const std::vector<std::string> cutTexts = open("cut_ProDes.txt", cut);
  ASSERT_EQ(cutTexts.size(), 1u);
  EXPECT_NE(cutTexts[0].find("the file is incomplete"), std::string::npos) << cutTexts[0];
  keep();

  std::string unsafe = saved;
  // Replaces the 7 characters "    50 " of step 1's frequency with a cell that carries a joined
  // command. Open then refuses the whole file.
  unsafe.replace(unsafe.find("    50 "), 7, "50;:*RMTOFF ");
  const std::vector<std::string> unsafeTexts = open("unsafe_ProDes.txt", unsafe);
  ASSERT_EQ(unsafeTexts.size(), 1u);
  EXPECT_NE(unsafeTexts[0].find("Step1 ''Freq.(Hz)'' holds a \";\""), std::string::npos)
      << unsafeTexts[0];
  keep();

  std::string comma = saved;
  // "   0,50 " has the width of "  0.500 ", so the columns stay aligned. Unlike a refusal, the
  // replaced cell is loaded and is named under kReplacedCellsHeading.
  comma.replace(comma.find("  0.500 "), 8, "   0,50 ");
  EXPECT_EQ(open("comma_ProDes.txt", comma),
            std::vector<std::string>{std::string(kReplacedCellsHeading) +
                                     "Step1 ''Lo_Set'' 0,50 is no number: read as 0.000\n"});
  EXPECT_EQ(Cell(kColLoSet, 1), "0.000") << "the replacement stays";
}

TEST_F(FilesTest, TheTemporaryOfASaveIsNewAndItsNameCannotBeGuessed) {
  const std::string target = Path("t_ProDes.txt");
  std::string first, second, error;
  std::FILE* a = CreateTemporaryBeside(target, first, error);
  std::FILE* b = CreateTemporaryBeside(target, second, error);
  ASSERT_TRUE(a && b) << error;
  std::fclose(a);
  std::fclose(b);
  EXPECT_NE(first, second);
  for (const std::string& name : {first, second}) {
    EXPECT_EQ(name.rfind(target + ".saving-", 0), 0u) << name;
    // At least six characters follow ".saving-", so two temporaries made beside the same target
    // differ.
    EXPECT_GE(name.size() - (target + ".saving-").size(), 6u) << name;
    // symlink_status does not follow links, so each temporary must be a plain file, not a link.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name))) << name;
  }
  ASSERT_EQ(WriteProcedureFile(form, target), "");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target))) << "the procedure is no link";
  int left = 0;
  for (const auto& entry : fs::directory_iterator(folder.Path())) {
    left += entry.path().string().find(".saving-") != std::string::npos;
  }
  // Only the two temporaries made above remain, so a save removes or replaces its own.
  EXPECT_EQ(left, 2) << "the save leaves no temporary of its own";
}

TEST_F(FilesTest, AHugeFileOfOneHundredThousandStepsIsRead) {
  std::string text = "**********ProDesStep**********";
  for (int i = 0; i < 20; ++i) text += " name";
  text += "\r\n";
  RowCells row;
  for (int col = 0; col < kProDesColumns; ++col) row[col] = Cell(col, 1);
  double reference = 0;
  const RowCells normalized = NormalizeStepForFile(row, reference);
  // The same normalised default step is written 100000 times under the header line.
  for (int i = 0; i < 100000; ++i) text += StepLine(normalized);
  text += "**********END**********\r\n";
  const fs::path path = folder.Path() / "huge_ProDes.txt";
  WriteAll(path, text);
  ASSERT_EQ(ReadProcedureFile(form, path.string()), "");
  EXPECT_EQ(form.StepCount, 100000);
  // The last row read, row 100000, holds the default timer 1.0.
  EXPECT_EQ(Cell(kColTimer, 100000), "1.0");
}

TEST_F(FilesTest, SaveWritesTheSuffixedFileAndLeavesEditMode) {
  Connect("HVT-7240");
  SetDesignerMode(form, kModeEdit);
  run.Downloaded = true;
  ui.fileAnswers = {Path("demo.txt")};
  // "demo.txt" gets the ProDes suffix and is saved as demo_ProDes.txt. The save also leaves edit
  // mode and clears Downloaded, so the procedure must be loaded again.
  ProDesSaveBtnClick(run);
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].title, "Save Procedure Designer Data");
  EXPECT_EQ(ui.dialogs[0].initialDir, form.ProcedureDir);
  EXPECT_EQ(ui.dialogs[0].filter, "Text(*.txt)|*.txt");
  EXPECT_EQ(ui.dialogs[0].defaultExtension, "txt");
  EXPECT_TRUE(fs::exists(folder.Path() / "demo_ProDes.txt"));
  EXPECT_EQ(form.ProDesGroupBox.caption, "demo_ProDes.txt");
  EXPECT_FALSE(InEditMode(form));
  EXPECT_FALSE(run.Downloaded);
  EXPECT_TRUE(ui.boxes.empty());

  // The chosen name already has the suffix, so only one overwrite question is asked. The Ok answer
  // replaces the file.
  ui.fileAnswers = {Path("demo_ProDes.txt")};  // the same name again: asked once
  ui.boxAnswers = {BoxAnswer::Ok};
  ProDesSaveBtnClick(run);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Overwrite the exists file !"});
  // The dialog opens on the name chosen at the last save, not on the suffixed name that was
  // written.
  EXPECT_EQ(ui.dialogs[1].fileName, "demo.txt") << "the name chosen last time";
}

TEST_F(FilesTest, SuffixRuleAndNameCheck) {
  // A .txt name without the stem gets "_" and the stem before ".txt". A name that already holds
  // the stem, with or without "_", is kept. Any other extension is kept and the suffix is appended
  // after it.
  EXPECT_EQ(ApplySuffixRule("C:\\p\\test.txt", "ProDes"), "C:\\p\\test_ProDes.txt");
  EXPECT_EQ(ApplySuffixRule("C:\\p\\test_ProDes.txt", "ProDes"), "C:\\p\\test_ProDes.txt");
  EXPECT_EQ(ApplySuffixRule("C:\\p\\testProDes.txt", "ProDes"), "C:\\p\\testProDes.txt");
  EXPECT_EQ(ApplySuffixRule("C:\\p\\test.dat", "ProDes"), "C:\\p\\test.dat_ProDes.txt");
  EXPECT_EQ(ApplySuffixRule("/r/run1.txt", "TestMeasResult"), "/r/run1_TestMeasResult.txt");
  EXPECT_TRUE(HasStem("demoProDes.txt", "ProDes"));
  EXPECT_FALSE(HasStem("demo.txt", "ProDes"));
  // HasStem is case-sensitive: "prodes" is not "ProDes".
  EXPECT_FALSE(HasStem("demo_prodes.txt", "ProDes"));
}

TEST_F(FilesTest, OverwriteQuestionsCanCancelAndTheChosenOrFinalFileIsAsked) {
  WriteAll(folder.Path() / "a.txt", "keep");
  WriteAll(folder.Path() / "a_ProDes.txt", "keep too");
  SetDesignerMode(form, kModeEdit);
  ui.fileAnswers = {Path("a.txt")};
  // Ok answers the question about a.txt, and Cancel answers the question about a_ProDes.txt, so
  // nothing is written. Edit mode is still left.
  ui.boxAnswers = {BoxAnswer::Ok, BoxAnswer::Cancel};
  ProDesSaveBtnClick(run);
  EXPECT_EQ(ui.boxes.size(), 2u) << "the chosen and then the final file";
  EXPECT_EQ(ReadAll(folder.Path() / "a_ProDes.txt"), "keep too");
  EXPECT_EQ(ReadAll(folder.Path() / "a.txt"), "keep") << "only the final file is replaced";
  EXPECT_FALSE(InEditMode(form));
}

TEST_F(FilesTest, SaveDoesNothingWhileARejectionIsOutstanding) {
  SetDesignerMode(form, kModeEdit);
  // While a cell rejection is outstanding, Save opens no dialog and the designer stays in edit
  // mode.
  form.InputInvalid = true;
  ProDesSaveBtnClick(run);
  EXPECT_TRUE(ui.dialogs.empty());
  EXPECT_TRUE(InEditMode(form));
}

TEST_F(FilesTest, OpenChecksTheNameAndTheRun) {
  Connect("HVT-7240");
  WriteAll(folder.Path() / "demo.txt", "x");
  ui.fileAnswers = {Path("demo.txt")};
  SetRow(1, {{kColStepName, "Mine"}});
  MarkProcedureSaved(form);
  // demo.txt lacks the ProDes stem, so Open refuses it before reading, and the grid keeps its
  // cell.
  ProDesOpenBtnClick(run);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"File name format Error !"});
  EXPECT_EQ(Cell(kColStepName, 1), "Mine");

  // While a run is testing, Open is refused.
  run.Phase = RunPhase::Running;
  ProDesOpenBtnClick(run);
  EXPECT_EQ(ui.Texts().back(), "''Test Procedure'' is testing !");
  run.Phase = RunPhase::Stopped;

  // The file is written from the same grid, so the cell is unchanged after Open. What changes is
  // the caption, and a loaded procedure no longer counts as downloaded.
  ASSERT_EQ(WriteProcedureFile(form, Path("demoProDes.txt")), "");
  run.Downloaded = true;
  ui.fileAnswers = {Path("demoProDes.txt")};
  ProDesOpenBtnClick(run);
  EXPECT_EQ(form.ProDesGroupBox.caption, "demoProDes.txt");
  EXPECT_FALSE(run.Downloaded);
  EXPECT_EQ(Cell(kColStepName, 1), "Mine");

  run.Downloaded = true;
  // A cancelled file dialog is a nullopt answer. The load button is disabled even though the
  // procedure was downloaded.
  ui.fileAnswers = {std::nullopt};
  ProDesOpenBtnClick(run);
  EXPECT_FALSE(form.ProDesLoadBtn.enabled) << "a cancelled Open with a downloaded procedure";
}

TEST_F(FilesTest, TheResultFile) {
  EXPECT_EQ(
      FromLine(TestResultFileText(form, "r", 0), 7).substr(0, Golden("result_line7.txt").size()),
      Golden("result_line7.txt"));
  Grid& grid = form.TestResultGrid;
  grid.SetRowCount(3);
  const char* cells[] = {"1",        "2",        "Ins",      "DCW",      "",
                         "1.000 KV", "0.500 mA", "0.000 mA", "0.000 mA", "0.1 S",
                         "1.0 S",    "Off",      "Off",      "Continue", "Off",
                         "Off",      "1.000 KV", "0.512 mA", "001.0 S",  "PASS"};
  // Sets all 20 cells of row 1, with values and units sharing cells such as "1.000 KV".
  for (int col = 0; col < 20; ++col) grid.SetCell(col, 1, cells[col]);
  const std::string text = TestResultFileText(form, "r", 0);
  std::vector<std::string> tokens;
  std::istringstream lines(FromLine(text, 8));
  std::string line;
  std::getline(lines, line);
  std::istringstream fields(line);
  for (std::string token; fields >> token;) tokens.push_back(token);
  // The line splits into 27 whitespace tokens, because each value and its unit are written as
  // tokens of their own. An empty cell is written as (null).
  ASSERT_EQ(tokens.size(), 27u) << line;
  EXPECT_EQ(tokens[0], "1");
  EXPECT_EQ(tokens[5], "(null)") << "an empty frequency";
  EXPECT_EQ(tokens[6], "1.000");
  EXPECT_EQ(tokens[7], "KV");
  EXPECT_EQ(tokens[21], "1.000");
  EXPECT_EQ(tokens[23], "0.512");
  EXPECT_EQ(tokens[24], "mA");
  EXPECT_EQ(tokens[25], "001.0");
  EXPECT_EQ(tokens[26], "PASS");
  std::getline(lines, line);
  // An empty row starts with its row number right-aligned to 10 characters, then (null)
  // right-aligned to 6.
  EXPECT_EQ(line.rfind(RightAligned("2", 10) + " " + RightAligned("(null)", 6), 0), 0u)
      << "an empty row is all (null)";

  // A name without an extension also gets the suffix and .txt: run1 becomes
  // run1_TestMeasResult.txt.
  ui.fileAnswers = {Path("run1")};
  MeasSaveBtnClick(form);
  EXPECT_TRUE(fs::exists(folder.Path() / "run1_TestMeasResult.txt"));
  EXPECT_EQ(ui.dialogs[0].title, "Save Test Result Data");
  EXPECT_EQ(ui.dialogs[0].initialDir, form.ResultDir);
  ui.fileAnswers = {Path("run1_TestMeasResult.txt")};
  // Saving again to the same suffixed name asks exactly one overwrite question.
  ui.boxAnswers = {BoxAnswer::Ok};
  MeasSaveBtnClick(form);
  EXPECT_EQ(ui.boxes.size(), 1u);
}

// Random damage to good files: the reader ends every one without a crash or a hang.
TEST_F(FilesTest, TheReaderSurvivesDamagedFiles) {
  Connect("HVT-7240");
  form.ProDesGrid.SetRowCount(4);
  for (int row = 1; row <= 3; ++row) WriteDefaultStep(form, row);
  RenumberSteps(form.ProDesGrid);
  const std::vector<std::string> seeds = {
      ProcedureFileText(form, "p", 0),
      "**********ProDesStep**********" + std::string(300, 'x') + " " + std::string(80, '9'),
      std::string("**********ProDesStep**********\0\0\0 1 2 3", 38),
      "**********ProDesStep**********\r\n" + std::string(5000, ' ') + "(null)",
  };
  // A fixed seed gives the same 4000 damaged texts on every run, so a failure can be repeated.
  std::mt19937 random(20261212);
  const std::string alphabet = " \t\r\n()*.0123456789ACDGIRWxyz_-\xff";
  for (int round = 0; round < 4000; ++round) {
    std::string text = seeds[round % seeds.size()];
    const int edits = 1 + static_cast<int>(random() % 12);
    // Stops once the text is empty, since each position is taken modulo the text's size.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const size_t at = random() % text.size();
      // Four kinds of damage: one character replaced from the alphabet, up to 39 characters
      // erased, up to 299 copies of one character inserted, or the text cut at the position.
      switch (random() % 4) {
        case 0:
          text[at] = alphabet[random() % alphabet.size()];
          break;
        case 1:
          text.erase(at, random() % 40);
          break;
        case 2:
          text.insert(at, std::string(random() % 300, alphabet[random() % alphabet.size()]));
          break;
        default:
          text.resize(at);
          break;
      }
    }
    const ReadSteps read = ParseProcedureText(text);
    // Whenever the section marker is found, at least one step is returned, as with the empty
    // section above.
    if (read.foundSection) {
      ASSERT_FALSE(read.steps.empty());
    }
  }
}

}  // namespace
}  // namespace hvt
