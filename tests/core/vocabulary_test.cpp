// The procedure's choices and the verdict: each text parsed once and written back the same,
// with the instrument's words.
#include "instrument/vocabulary.h"

#include <gtest/gtest.h>

namespace hvt {
namespace {

// Round-trips each list of choices through its parser and its text function, then pins the exact
// words sent to the instrument and the replies expected back from it.
TEST(VocabularyTest, EveryChoiceReadsBackAsItsTextAndHasItsInstrumentWord) {
  for (const std::string& text : ArcModeChoices()) {
    // The ASSERT stops the test when the parser rejects a choice, before the next line
    // dereferences an empty result.
    ASSERT_TRUE(ParseArcMode(text)) << text;
    EXPECT_EQ(ArcModeText(*ParseArcMode(text)), text);
  }
  for (const std::string& text : FailModeChoices())
    EXPECT_EQ(FailModeText(*ParseFailMode(text)), text);
  for (const std::string& text : SwitchChoices()) EXPECT_EQ(SwitchText(*ParseSwitch(text)), text);
  EXPECT_EQ(ArcModeChoices(), (std::vector<std::string>{"Off", "Continue", "Stop"}));
  EXPECT_EQ(ArcModeWord(ArcMode::Continue), "ON_CONT");
  EXPECT_EQ(FailModeWord(FailMode::Continue), "CONT");
  EXPECT_EQ(FailModeReply(FailMode::Continue), "CONTINUE");
  EXPECT_EQ(FailModeReply(FailMode::Hold), "HOLD");
  EXPECT_EQ(SwitchWord(Switch::On), "ON");
  // Parsing is case-sensitive, so "on" is refused even though the instrument's own word for
  // Switch::On is upper case.
  EXPECT_FALSE(ParseSwitch("on")) << "exact texts only";
}

TEST(VocabularyTest, ArcIsOnUnlessOffOrEmpty) {
  EXPECT_FALSE(ArcIsOn("Off"));
  EXPECT_FALSE(ArcIsOn(""));
  EXPECT_TRUE(ArcIsOn("Continue"));
  EXPECT_TRUE(ArcIsOn("Stop"));
  // Only "Off" and the empty text count as off, so any other text, even one outside
  // ArcModeChoices, leaves the arc on.
  EXPECT_TRUE(ArcIsOn("Xyz")) << "a text that is not Off is not taken as off";
}

TEST(VocabularyTest, VerdictsTheirCellsAndColours) {
  // JudgementCell trims blanks and upper-cases the cell: " pass " becomes "PASS", a bare limit
  // name such as " HI " is wrapped as "FAIL(HI)", and a cell of blanks becomes empty.
  EXPECT_EQ(JudgementCell(" pass "), "PASS");
  EXPECT_EQ(JudgementCell(" HI "), "FAIL(HI)");
  EXPECT_EQ(JudgementCell("    "), "");
  EXPECT_EQ(ParseVerdict("PASS"), Verdict::Pass);
  EXPECT_EQ(ParseVerdict("FAIL(HI)"), Verdict::Fail);
  EXPECT_EQ(ParseVerdict("STOP"), Verdict::Stop);
  EXPECT_EQ(ParseVerdict(""), Verdict::None);
  // ColorOfVerdict takes the cell text rather than a Verdict, and an empty cell maps to black.
  EXPECT_EQ(ColorOfVerdict("PASS"), VerdictColor::Lime);
  EXPECT_EQ(ColorOfVerdict("STOP"), VerdictColor::Red);
  EXPECT_EQ(ColorOfVerdict(""), VerdictColor::Black);
}

}  // namespace
}  // namespace hvt
