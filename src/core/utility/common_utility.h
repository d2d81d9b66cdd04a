// The "Common Utility" panel: the instrument's LCD contrast and brightness and its pass and
// fail buzzer, read from the instrument when the panel opens and written back on Ok.
#pragma once

#include <string_view>

namespace hvt {

struct HvtForm;
struct Link;
struct Run;

inline constexpr std::string_view kBuzzTimeRangeMessage =
    " ''Time(S)'' over  range! 0.5 S <= Time(S) < 1000 S ! ";
inline constexpr int kUtilityReadTries = 5;
inline constexpr double kShortestBuzzSeconds = 0.5;
inline constexpr double kLongestBuzzSeconds = 999.9;
inline constexpr double kEmptyTimeReplySeconds = 0.2;

enum class Buzzer { Pass, Fail };

void CommonUtility1Click(Run& run);
void CommonUtilityOkBtnClick(Link& link);
void CommonUtilityCancelBtnClick(Link& link);

// A sound list changed: "ON" enables its duration edit.
void BuzzSoundSetChange(HvtForm& form, Buzzer buzzer);
// The duration edit was left, or Enter was pressed in it.
void BuzzSoundTimeExit(Link& link, Buzzer buzzer);
void BuzzSoundTimeKeyDown(Link& link, Buzzer buzzer, int key);

void ReadUtilitySettings(Link& link);
void WriteUtilitySettings(Link& link);

}  // namespace hvt
