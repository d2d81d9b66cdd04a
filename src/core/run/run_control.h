// Running the downloaded procedure: Start (fresh or resumed), Stop, Clear Test Result, the
// loop count, and each step selected and started on the instrument with its row in the
// result table.
#pragma once

#include <string>
#include <string_view>

namespace hvt {

struct HvtForm;
struct Run;

inline constexpr std::string_view kNotLoadedMessage =
    "The ''Test Parameter'' has not been Loading to ";
inline constexpr std::string_view kLoopRangeMessage =
    " ''Loop'' over  range!  1 <= Loop  <= 10000 !";
inline constexpr int kMaxLoops = 10000;
inline constexpr std::string_view kClearResultsQuestion =
    "The test results have been neither saved nor stored. Clear them ?";
inline constexpr std::string_view kStartClearsResultsQuestion =
    "The test results have been neither saved nor stored. Start a single run and clear them ?";

void StartBtnClick(Run& run);
// Stop: the test turned off first, then the row marked, the run's end told.
void StopBtnClick(Run& run);
// A Stop pressed while a handler is under way (during one of the transport's waits): the
// lines still to come are not sent, so no test is switched on; StopBtnClick carries the
// stop out once the handler has returned.
void RequestStop(Run& run);
void ClearTestResultBtnClick(Run& run);
void LoopEditExit(Run& run);
void LoopEditKeyDown(Run& run, int key);
// Enter after the serial number (a scanner's end of code) moves on to Start.
void DutSerialEditKeyDown(HvtForm& form, int key);
inline constexpr std::string_view kSerialRequiredMessage =
    "Enter the Serial No. of the unit under test before Start !";
// After the serial number of the unit tested last: a forgotten scan is not another unit.
inline constexpr std::string_view kTestedLastQuestion = " was tested last. Test it again ?";

// The keys of a bench (a keyboard or a foot switch): Start on the monitor page whenever its
// Start button may be pressed; Stop whenever a test runs, whatever has the focus.
inline constexpr std::string_view kStartKeyName = "F5";
inline constexpr std::string_view kStopKeyName = "Esc";
bool StartKeyAllowed(const HvtForm& form);
bool StopKeyAllowed(const HvtForm& form);

// The run half of the step timer: the next step in a new row.
void RunTimerTick(Run& run);

void StartTestStep(Run& run, int step);

// The loop count of the run: the whole number in the loop edit, 1 when it holds none.
int LoopCount(const HvtForm& form);

// A click on a result row: during a run the selection stays on the row under test;
// otherwise the clicked data row is selected (columns 0..18).
void TestResultGridMouseDown(Run& run, int row);

// "Testing step 2 of 5, loop 1 of 3" while a run goes on, a word on a pause or an end.
void ShowRunStatus(Run& run);

inline constexpr std::string_view kNothingLoadedText = "No procedure loaded in the tester";
inline constexpr std::string_view kUnsavedProcedureName = "unsaved procedure";
// Which procedure the tester's step memory holds, as far as the station knows.
std::string LoadedProcedureText(const Run& run);

}  // namespace hvt
