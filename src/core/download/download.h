// The Loading button: the whole procedure written into the instrument's step memory, step
// by step, every setting read back, with a progress panel naming the step.
#pragma once

#include <string>
#include <string_view>

namespace hvt {

struct HvtForm;
struct Run;

inline constexpr std::string_view kLoadingCaption = "Loading Parameter .......... Step ";
inline constexpr std::string_view kParameterErrorText = "parameter Setting or Quary error !";

void ProDesLoadBtnClick(HvtForm& form);

// The time since the download began, as the progress panel shows it ("1:07").
std::string LoadingElapsedText(const HvtForm& form);

// The first tick of StepTimer after Loading: runs the whole download. Does nothing when no
// download is pending (the tick belongs to a test run).
void DownloadTimerTick(Run& run);

// All steps; the outcome is CommandFailed.
void LoadProcedureStep(Run& run);

// One step: every parameter sent and verified, the preparation before the Hi_Set, the
// instrument's error queue after the last.
void DownloadStep(Run& run, int step);

}  // namespace hvt
