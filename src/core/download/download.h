// The Loading button: the whole procedure written into the instrument's step memory, step
// by step, every setting read back, with a progress panel naming the step.
#pragma once

#include <string>
#include <string_view>

namespace hvt {

struct HvtForm;
struct Run;
struct LoadedProcedure;

inline constexpr std::string_view kLoadingCaption = "Loading Parameter .......... Step ";
inline constexpr std::string_view kParameterErrorText = "parameter Setting or Quary error !";

inline constexpr std::string_view kProcedureChangedText =
    "The procedure on screen is not the one loaded to ";
inline constexpr std::string_view kLoadAgainText = ": press Loading before Start.";

void ProDesLoadBtnClick(HvtForm& form);

// The designer's procedure as the download writes it.
LoadedProcedure ProcedureOnScreen(const HvtForm& form);
// The tester holds the steps the designer shows.
bool LoadedIsOnScreen(const HvtForm& form, const Run& run);
// Start as the operator presses it: a procedure on screen that was changed after Loading
// is not run under the loaded one's name; Loading is asked for first.
void StartLoadedProcedure(Run& run);

// The time since the download began, as the progress panel shows it ("1:07").
std::string LoadingElapsedText(const HvtForm& form);

// The first tick of StepTimer after Loading: runs the whole download. Does nothing when no
// download is pending (the tick belongs to a test run).
void DownloadTimerTick(Run& run);

// The whole procedure on screen into the tester's step memory, every setting read back, as
// Loading does it; true when the tester holds it (the run then runs from it).
bool DownloadProcedure(Run& run);

// All steps; the outcome is CommandFailed.
void LoadProcedureStep(Run& run);

// One step: every parameter sent and verified, the preparation before the Hi_Set, the
// instrument's error queue after the last.
void DownloadStep(Run& run, int step);

}  // namespace hvt
