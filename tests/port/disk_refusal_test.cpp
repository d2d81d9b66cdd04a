// A disk that refuses the write: the file a save would replace stays whole, the operator
// is told why, and the procedure stays unsaved. The limit on a process's file size makes
// every disk refuse, for root too.
#include <sys/resource.h>
#include <unistd.h>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "designer/designer_modes.h"
#include "files/procedure_buttons.h"
#include "files/procedure_file.h"
#include "form_fixture.h"

namespace hvt {
namespace {

// Files of this process may not grow beyond `bytes` while it lives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = nullptr;
};

using DiskRefusalTest = testing::FormTest;

TEST_F(DiskRefusalTest, ASaveTheDiskRefusesKeepsTheOldFileAndSaysWhy) {
  const auto path = folder.Path() / "line_ProDes.txt";
  ASSERT_EQ(WriteProcedureFile(form, path.string()), "");
  std::ifstream before(path, std::ios::binary);
  const std::string old((std::istreambuf_iterator<char>(before)), {});

  form.ProDesGrid.SetRowCount(40);
  form.ProDesGroupBox.caption = "line_ProDes.txt";
  SetDesignerMode(form, kModeEdit);
  ui.fileAnswers = {path.string()};
  ui.boxAnswers = {BoxAnswer::Ok};
  {
    FileSizeLimit limit(200);
    ProDesSaveBtnClick(run);
  }
  std::ifstream after(path, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), old);
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[1].text, "Cannot save " + path.string() + ": File too large");
  EXPECT_TRUE(InEditMode(form)) << "nothing was saved: the procedure stays unsaved";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                          std::filesystem::directory_iterator()),
            2)
      << "no half-written file is left beside it (the data folder and the file)";
}

TEST_F(DiskRefusalTest, AReadOnlyFolderIsReported) {
  const auto locked = folder.Path() / "locked";
  std::filesystem::create_directory(locked);
  std::filesystem::permissions(
      locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  // Root writes into read-only folders: the save is tried by an unprivileged child then.
  const auto save = [&] {
    SetDesignerMode(form, kModeEdit);
    ui.fileAnswers = {(locked / "x_ProDes.txt").string()};
    ProDesSaveBtnClick(run);
    return ui.boxes.size() == 1 &&
           ui.boxes[0].text.find("Permission denied") != std::string::npos && InEditMode(form);
  };
  if (geteuid() == 0) {
    const pid_t child = fork();
    if (child == 0) {
      const bool dropped = setgid(65534) == 0 && setuid(65534) == 0;
      _exit(dropped && save() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the refusal was not reported as Permission denied";
  } else {
    EXPECT_TRUE(save()) << (ui.boxes.empty() ? "no box" : ui.boxes[0].text);
  }
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace hvt
