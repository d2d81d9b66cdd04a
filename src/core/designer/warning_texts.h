// The designer's warning texts, character for character: line breaks, doubled
// apostrophes, double blanks and trailing blanks belong to them. A rejection shows
// "Step" + row + text.
#pragma once

#include <string_view>

namespace hvt {

// TestValueText returns this for ACW on older firmware, and also for a row whose function is not
// DCW, IR or GB.
inline constexpr std::string_view kTestVoltAcw =
    " ''Test_Volt'' over range! 0.1 KV <= Test_Volt <= 5 KV !";
// The newer-firmware ACW form; only the lower bound differs.
inline constexpr std::string_view kTestVoltAcwWide =
    " ''Test_Volt'' over range! 0.05 KV <= Test_Volt <= 5 KV !";
// DCW on a Watts50 model with older firmware. It keeps a blank before the line break that the wide
// form lacks.
inline constexpr std::string_view kTestVoltDcw50W =
    " ''Test_Volt'' over range! 0.1 KV <= Test_Volt <= 6.1 KV ! \n ''Test_Volt * Hi_Set current''  "
    "is greater than 50W !";
inline constexpr std::string_view kTestVoltDcw50WWide =
    " ''Test_Volt'' over range! 0.05 KV <= Test_Volt <= 6.1 KV !\n ''Test_Volt * Hi_Set current''  "
    "is greater than 50W !";
// DCW on any model whose power class is not Watts50.
inline constexpr std::string_view kTestVoltDcw100W =
    " ''Test_Volt'' over range! 0.1 KV <= Test_Volt <= 6.1 KV ! \n ''Test_Volt * Hi_Set current''  "
    "is greater than 100W !";
inline constexpr std::string_view kTestVoltDcw100WWide =
    " ''Test_Volt'' over range! 0.05 KV <= Test_Volt <= 6.1 KV !\n ''Test_Volt * Hi_Set current''  "
    "is greater than 100W !";
// IR uses this text on every firmware.
inline constexpr std::string_view kTestVoltIr =
    " ''Test_Volt'' over range! 0.05 KV <= Test_Volt <= 1 KV !";
// GB test current; it also states the bond-voltage limit that CheckTestValue tests.
inline constexpr std::string_view kTestCurrentGb =
    " ''Test_Current'' over  range! 3 A <= Test_Current <= 33 A !\n ''(Hi_Set + Ref resistance)* "
    "Test_Current'' is greater than 5.4V";
// Hi_Set rejection for ACW and other non-DCW rows on models not of series B, when neither
// Ramp+Timer nor ARC is at fault.
inline constexpr std::string_view kHiSetAcwSeriesA =
    " ''Hi_Set'' over range! \n Hi_Set > Lo_Set , 0.001 mA <= Hi_Set <= 42 mA !";
// The series B counterpart, with the higher upper bound.
inline constexpr std::string_view kHiSetAcwSeriesB =
    " ''Hi_Set'' over range! \n Hi_Set > Lo_Set , 0.001 mA <= Hi_Set <= 110 mA !";
// DCW Hi_Set rejection when ARC is in range. The wattage line follows the series, not the model's
// power class.
inline constexpr std::string_view kHiSetDcwSeriesA =
    " ''Hi_Set'' over range! \n Hi_Set > Lo_Set , 0.001 mA <= Hi_Set <= 11 mA !\n ''Test_Volt * "
    "Hi_Set current''  is greater than 50W !";
// Series B DCW Hi_Set rejection.
inline constexpr std::string_view kHiSetDcwSeriesB =
    " ''Hi_Set'' over range! \n Hi_Set > Lo_Set , 0.001 mA <= Hi_Set <= 21 mA !\n ''Test_Volt * "
    "Hi_Set current''  is greater than 100W !";
// Megohm IR Hi_Set rejection, also used when Hi_Set does not exceed Lo_Set.
inline constexpr std::string_view kHiSetIrMegohm =
    " ''Hi_Set'' over range! \n Hi_Set > Lo_Set , 2 M_ohm < Hi_Set <= 9999 M_ohm !";
// Gigohm IR Hi_Set rejection, for out-of-range values and for values not above Lo_Set.
inline constexpr std::string_view kHiSetIrGigohm =
    " ''Hi_Set'' over range! \n Hi_Set > Lo_Set , 0.002 G_ohm <= Hi_Set <= 50 G_ohm !";
// Every GB Hi_Set rejection shows this text, whether the range, the order against Lo_Set or the
// bond voltage failed.
inline constexpr std::string_view kHiSetGb =
    " ''Hi_Set'' over range! \n Hi_Set > Lo_Set , 0.1 m_ohm <= Hi_Set <= 650 m_ohm !\n ''(Hi_Set "
    "+ Ref resistance)* Test_Current'' is greater than 5.4V";
inline constexpr std::string_view kLoSet = " ''Lo_Set'' over range! Lo_Set < Hi_Set !";
inline constexpr std::string_view kLoSetIrMegohm =
    " ''Lo_Set'' over range! \n Lo_Set < Hi_Set , 1 M_ohm < Lo_Set <= 9999 M_ohm !";
inline constexpr std::string_view kLoSetIrGigohm =
    " ''Lo_Set'' over range! \n Lo_Set < Hi_Set , 0.001 G_ohm < Lo_Set <= 50 G_ohm !";
inline constexpr std::string_view kRef = " ''Ref'' over range! Ref < Hi_Set !";
inline constexpr std::string_view kRefGb =
    " ''Ref'' over range! Ref < Hi_Set !\n ''(Hi_Set + Ref resistance)* Test_Current'' is "
    "greater than 5.4V";
inline constexpr std::string_view kRamp = " ''Ramp'' over range! 0.1 S <= Ramp < 1000 S !";
inline constexpr std::string_view kTimer = " ''Timer'' over range! 0.5 S <= Timer < 1000 S !";
inline constexpr std::string_view kTimerIr = " ''Timer'' over range! 1 S <= Timer < 1000 S !";
// RampTimerText returns this for any model not of series B. ErrorCodeLabel uses it for instrument
// error 25 on every model.
inline constexpr std::string_view kRampTimerSeriesA =
    " ''Ramp+Timer'' over range! 0.1 S <= Ramp+Timer <= 240 S !\n With the ACW test function,\n "
    "when the test current is between 30mA and 40mA,\n the ramp time + test timer cannot exceed "
    "240 seconds";
// The series B Ramp+Timer text; only the current band differs.
inline constexpr std::string_view kRampTimerSeriesB =
    " ''Ramp+Timer'' over range! 0.1 S <= Ramp+Timer <= 240 S !\n With the ACW test function,\n "
    "when the test current is between 80mA and 100mA,\n the ramp time + test timer cannot exceed "
    "240 seconds";
// ACW ARC rejection on models not of series B; each table line pairs a Hi_Set band with its ARC
// range.
inline constexpr std::string_view kArcAcwSeriesA =
    " ''ARC_Value'' over range! \n The ARC setting range is directly related to the Hi_Set "
    "current limit.\n        HI SET Limit                     ARC range\n  0.001mA~1.100mA     "
    "1.000mA ~2.000mA\n  01.11mA~11.00mA      01.00mA ~20.00mA\n  011.1mA~042.0mA      001.0mA "
    "~080.0mA";
// The DCW form has only two bands and ends with a line break.
inline constexpr std::string_view kArcDcwSeriesA =
    " ''ARC_Value'' over range! \n The ARC setting range is directly related to the Hi_Set "
    "current limit.\n        HI SET Limit                     ARC range\n  0.001mA~1.100mA     "
    "1.000mA ~2.000mA\n  01.11mA~11.00mA      01.00mA ~20.00mA\n";
// Series B ACW ARC rejection; its lowest band allows a single ARC value.
inline constexpr std::string_view kArcAcwSeriesB =
    " ''ARC_Value'' over range! \n The ARC setting range is directly related to the Hi_Set "
    "current limit.\n        HI SET Limit                     ARC range\n  0.001mA~1.100mA       "
    "  2.000mA     \n  01.11mA~11.00mA      02.00mA ~20.00mA\n  011.1mA~110.0mA      002.0mA "
    "~200.0mA";
// Series B DCW ARC rejection, with a third band capped at the DCW Hi_Set maximum.
inline constexpr std::string_view kArcDcwSeriesB =
    " ''ARC_Value'' over range! \n The ARC setting range is directly related to the Hi_Set "
    "current limit.\n        HI SET Limit                     ARC range\n  0.001mA~1.100mA       "
    "  2.000mA     \n  01.11mA~11.00mA      02.00mA ~20.00mA\n  011.1mA~021.0mA      002.0mA "
    "~040.0mA";
inline constexpr std::string_view kStepNameRule =
    " 10 character Length.(first character must be a letter),\n Note only alphanumeric "
    "characters (A-Z, a-z, 0-9)and the \u201c_\u201d underscore character can be used to set the "
    "step test name.";
// Appended after kRef for IR rows.
inline constexpr std::string_view kRefIrMegohmRange = "\n 1 M_ohm < Ref <= 9999 M_ohm ! ";
// The gigohm counterpart of the megohm range line above.
inline constexpr std::string_view kRefIrGigohmRange = "\n 0.001 G_ohm < Ref <= 50 G_ohm ! ";

}  // namespace hvt
