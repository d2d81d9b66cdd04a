/*
 * Tests the station session on the shared FormTest fixture: how a fresh window starts, how the
 * data folders are created under a root, how the program file's time is read, how the locale
 * decimal flag is set, and the guards on closing and on changing pages. The tests call free
 * functions such as InitSession, FormCloseQuery, PagesChange and ApplyLocaleSeparators on the
 * fixture's form and station. They then check the message boxes recorded by the fake UI, the lines
 * the device received and whether the port is active.
 */
#include "station/session.h"

#include <gtest/gtest.h>

#include <fstream>

#include "designer/designer_modes.h"
#include "form_fixture.h"

namespace hvt {
namespace {

using testing::FormTest;

class SessionTest : public FormTest {};

// Pins every control and run value a fresh fixture starts with, so any change to the startup
// defaults has to be made here as well.
TEST_F(SessionTest, StartUpState) {
  EXPECT_FALSE(form.TestStatusPanel.enabled);
  EXPECT_FALSE(form.ProDesPanel.enabled);
  EXPECT_FALSE(form.CommonUtility1.enabled);
  EXPECT_FALSE(form.ProDesSaveBtn.enabled);
  EXPECT_FALSE(form.ProDesInsertStepBtn.enabled);
  EXPECT_TRUE(form.ProDesLoadBtn.enabled);
  EXPECT_TRUE(form.ProDesEditBtn.enabled);
  EXPECT_TRUE(form.ProDesOpenBtn.enabled);
  EXPECT_EQ(form.ProDesNewBtn.caption, "New");
  EXPECT_FALSE(form.ProDesGrid.editing);
  // Every column of row 1, the default step, starts read-only.
  for (int col = 0; col < kProDesColumns; ++col) EXPECT_TRUE(form.ProDesGrid.ReadOnly(col, 1));
  EXPECT_EQ(form.Caption, "HVT-7000 Series");
  EXPECT_EQ(form.TypeModeNoLab.caption, "HVT-7000");
  EXPECT_EQ(form.ActivePage, Page::TestMonitor);
  EXPECT_FALSE(form.ComPortPanel.visible);
  EXPECT_FALSE(form.CommonUtilityPanel.visible);
  EXPECT_FALSE(form.LoadParaHVTPanel.visible);
  EXPECT_FALSE(form.StepTimer.enabled);
  EXPECT_EQ(form.StepTimer.intervalMs, 10);
  EXPECT_EQ(form.WarningCaption, "Warning");
  EXPECT_EQ(form.VersionText, "Version:1.190808");
  EXPECT_TRUE(form.ModelName.empty());
  EXPECT_EQ(run.CurStep, 1);
  EXPECT_EQ(run.CurLoop, 1);
  EXPECT_TRUE(run.RunHalted());
  EXPECT_FALSE(run.Running());
  EXPECT_EQ(form.SetComPort.Text(), "1");
  EXPECT_EQ(form.SetComPort.items.back(), "20");
  EXPECT_EQ(form.BaudRate.Text(), "115200");
  EXPECT_EQ(form.TestModeRadio.Text(), "Sequence");
  EXPECT_EQ(form.LoopEdit.text, "1");
  EXPECT_TRUE(form.ExeDateTime.empty());
}

// The fixture's own start has already made both folders. A second station set up on the same root
// must reuse them without emptying them, and must point ProcedureDir at the existing
// ProcedureDesigner folder.
TEST_F(SessionTest, CreatesTheDataFoldersOnceAndKeepsWhatIsThere) {
  const auto root = folder.Path() / "HVT-7000";
  EXPECT_TRUE(std::filesystem::is_directory(root / "ProcedureDesigner"));
  EXPECT_TRUE(std::filesystem::is_directory(root / "TestMeasureResult"));
  // A marker file shows that the second InitSession neither recreates nor empties the folder.
  std::ofstream(root / "ProcedureDesigner" / "keep_ProDes.txt") << "x";
  Station second(ui, clock, port);
  InitSession(second, {root.string(), ""});
  EXPECT_TRUE(std::filesystem::exists(root / "ProcedureDesigner" / "keep_ProDes.txt"));
  EXPECT_EQ(second.form.ProcedureDir, (root / "ProcedureDesigner").string());
}

TEST_F(SessionTest, AFolderThatCannotBeMadeOrWrittenIsNamedOnce) {
  const auto file = folder.Path() / "a-file";
  std::ofstream(file) << "x";
  const struct {
    std::string root;
    std::string says;
  } cases[] = {
      // Under a file: the root cannot be made, and its folders are not asked for.
      {(file / "HVT-7000").string(),
       "Cannot create the data folder " + (file / "HVT-7000").string()},
      // A folder that exists and takes no file, for root too.
      {"/proc", "The data folder /proc cannot be written ("},
  };
  // Boxes are cleared for each case, so the count of one belongs to that case alone; rfind(prefix,
  // 0) == 0 is a starts-with test on the single message.
  for (const auto& c : cases) {
    ui.boxes.clear();
    Station other(ui, clock, port);
    InitSession(other, {c.root, ""});
    ASSERT_EQ(ui.Texts().size(), 1u) << c.root;
    EXPECT_EQ(ui.Texts()[0].rfind(c.says, 0), 0u) << ui.Texts()[0];
  }
}

// The time is written as 19 characters with '/' at index 4, '-' at 10 and ':' at 16.
TEST_F(SessionTest, ExeDateTimeIsTheProgramFilesTime) {
  const auto file = folder.Path() / "program";
  std::ofstream(file) << "x";
  ReadExeDateTime(form, file.string());
  ASSERT_EQ(form.ExeDateTime.size(), 19u);
  EXPECT_EQ(form.ExeDateTime[4], '/');
  EXPECT_EQ(form.ExeDateTime[10], '-');
  EXPECT_EQ(form.ExeDateTime[16], ':');
  // A path that does not exist leaves the field empty rather than keeping the earlier value.
  ReadExeDateTime(form, (folder.Path() / "missing").string());
  EXPECT_TRUE(form.ExeDateTime.empty());
}

// A ',' in the first argument sets the flag, a ',' in the second clears it, and when neither is a
// comma the previous value is kept.
TEST_F(SessionTest, LocaleWithDecimalCommaIsRemembered) {
  ApplyLocaleSeparators(form, ',', '.');
  EXPECT_TRUE(form.CommaDecimalLocale);
  ApplyLocaleSeparators(form, '.', '.');
  EXPECT_TRUE(form.CommaDecimalLocale);
  ApplyLocaleSeparators(form, '.', ',');
  EXPECT_FALSE(form.CommaDecimalLocale);
}

// In an edit mode FormCloseQuery refuses without asking the quit question. It shows one warning
// and switches the active page back to the designer.
TEST_F(SessionTest, CloseIsRefusedWhileTheDesignerHoldsUnsavedEdits) {
  SetDesignerMode(form, kModeEdit);
  EXPECT_FALSE(FormCloseQuery(station));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, " ''Procedure Designer'' has not been save ");
  EXPECT_EQ(ui.boxes[0].caption, "Warning");
  EXPECT_EQ(ui.boxes[0].icon, BoxIcon::Warning);
  EXPECT_EQ(form.ActivePage, Page::ProcedureDesigner);
}

// Cancel on the quit question must leave the port open and send nothing to the instrument, so no
// release command goes out.
TEST_F(SessionTest, SureToQuitCancelKeepsTheWindowAndTheLink) {
  Connect("HVT-7240");
  ui.boxAnswers = {BoxAnswer::Cancel};
  EXPECT_FALSE(FormCloseQuery(station));
  EXPECT_EQ(ui.boxes.at(0).text, "Sure to quit ?");
  EXPECT_EQ(ui.boxes.at(0).buttons, BoxButtons::OkCancel);
  EXPECT_EQ(ui.boxes.at(0).icon, BoxIcon::None);
  EXPECT_TRUE(port.Active());
  EXPECT_TRUE(device.lines.empty());
}

// The quit question says what becomes of records not where they belong: those the store
// has not taken are lost, those waiting for a plant's server are not.
TEST_F(SessionTest, TheQuitQuestionSaysWhatBecomesOfWaitingRecords) {
  // Each case has at most one kind of outstanding record, and Cancel makes every call return false
  // after showing exactly one question.
  const struct {
    RecordsOutstanding records;
    const char* question;
  } cases[] = {
      {{3, 0},
       "3 test records are not stored yet and are lost when the station quits. Quit anyway ?"},
      {{0, 18},
       "18 test records wait in the station's database for the plant's server; they are sent "
       "when the station runs again. Quit anyway ?"},
      {{0, 0}, "Sure to quit ?"},
  };
  for (const auto& c : cases) {
    ui.boxes.clear();
    ui.boxAnswers = {BoxAnswer::Cancel};
    EXPECT_FALSE(FormCloseQuery(station, c.records));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, c.question);
    // Any outstanding record turns the question into a warning; with none it has no icon.
    EXPECT_EQ(ui.boxes[0].icon,
              c.records.unstored + c.records.forServer > 0 ? BoxIcon::Warning : BoxIcon::None);
  }
}

// With Ok the instrument receives *RMTOFF as its only line and the port ends up closed, so the
// line has to be written while the port is still open.
TEST_F(SessionTest, QuitReleasesTheInstrumentBeforeClosingThePort) {
  Connect("HVT-7240");
  ui.boxAnswers = {BoxAnswer::Ok};
  EXPECT_TRUE(FormCloseQuery(station));
  EXPECT_EQ(device.lines, std::vector<std::string>{"*RMTOFF"});
  EXPECT_FALSE(port.Active());
}

// Without a connection the question is still asked and the close goes ahead, but nothing is
// written.
TEST_F(SessionTest, QuitWithThePortClosedSendsNothing) {
  EXPECT_TRUE(FormCloseQuery(station));
  EXPECT_TRUE(device.lines.empty());
  EXPECT_EQ(ui.boxes.size(), 1u);  // only the question
}

// PagesChange does nothing outside an edit mode. In New mode, moving to another page is undone and
// the unsaved warning is shown once.
TEST_F(SessionTest, PageGuardReturnsToTheDesigner) {
  PagesChange(form);
  EXPECT_TRUE(ui.boxes.empty());
  SetDesignerMode(form, kModeNew);
  form.ActivePage = Page::TestMonitor;
  PagesChange(form);
  EXPECT_EQ(form.ActivePage, Page::ProcedureDesigner);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{" ''Procedure Designer'' has not been save "});
}

// About boxes are counted by the fake UI separately from message boxes.
TEST_F(SessionTest, AboutShowsTheAboutBox) {
  About1Click(form);
  EXPECT_EQ(ui.aboutBoxes, 1);
}

}  // namespace
}  // namespace hvt
