// The command transport on virtual time: waits, reads, verification and its repeats.
#include "link/transport.h"

#include <gtest/gtest.h>

#include "form_fixture.h"

namespace hvt {
namespace {

using testing::FormTest;
using testing::ReplyPiece;

class TransportTest : public FormTest {
 protected:
  // Every transport test starts with the link connected to the HVT-7240.
  TransportTest() { Connect("HVT-7240"); }
  // Every line is answered with `reply` after `delayMs`.
  void AnswerAll(std::string reply, int delayMs = 5) {
    // The responder ignores the line it receives and answers every line with the same single
    // piece.
    device.SetResponder([=](const std::string&) {
      return std::vector<ReplyPiece>{{reply, delayMs}};
    });
  }
};

// Each command is written with '\n' appended and remembered as LastCommand without it, and each
// send advances the virtual clock by 150 ms.
TEST_F(TransportTest, CommandLineEndsInALineFeedAndCosts150Ms) {
  SendCommand(link, "*CLS");
  EXPECT_EQ(port.Written(), std::vector<std::string>{"*CLS\n"});
  EXPECT_EQ(link.LastCommand, "*CLS");
  EXPECT_EQ(clock.NowMs(), 150);
}

// An empty command is dropped before the port is even checked: there is no write, no wait and no
// offline warning, even with the port closed.
TEST_F(TransportTest, EmptyCommandDoesNothingAtAll) {
  SendCommand(link, "");
  port.Close();
  SendCommand(link, "");
  EXPECT_TRUE(port.Written().empty());
  EXPECT_EQ(clock.NowMs(), 0);
  EXPECT_TRUE(ui.boxes.empty());
}

// The 'stale' bytes waiting before the send are discarded, so the read returns only this command's
// reply, with its CR LF removed.
TEST_F(TransportTest, SendingDiscardsWhatWasWaiting) {
  device.SendAt(0, "stale\r\n");
  AnswerAll("ON\r\n");
  SendCommand(link, "TEST:RET?");
  EXPECT_EQ(ReadReply(link), "ON");
}

// Without a model name the offline warning quotes an empty name between the doubled apostrophes.
// The link is marked disconnected and the status bar is updated.
TEST_F(TransportTest, ClosedPortWithNoModelReportsFourApostrophes) {
  form.ModelName.clear();
  port.Close();
  SendCommand(link, "*IDN?");
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"'''' ComPort Off_Line !"});
  EXPECT_EQ(ui.boxes[0].icon, BoxIcon::Warning);
  EXPECT_FALSE(link.Connected());
  EXPECT_EQ(form.StatusBar, " ComPort Off_Line ");
  EXPECT_TRUE(port.Written().empty());
}

// Step selection sends the set and the query in one line. The reply '3' never matches '003', so
// the first send plus three repeats make four writes.
TEST_F(TransportTest, StepSelectionAnsweredWithoutZerosFailsAfterThreeRepeats) {
  AnswerAll("3\r\n");
  SendAndVerify(link, Command::Step, "003", "003");
  EXPECT_EQ(port.Written().size(), 4u);
  EXPECT_EQ(port.Written()[0], "MANU:STEP 003;:MANU:STEP?\n");
  EXPECT_TRUE(link.CommandFailed);
  // The first send costs 150 ms, and each repeat adds a 150 ms send plus a 200 ms wait: 150 + 3 ×
  // 350 = 1200 ms.
  EXPECT_EQ(clock.NowMs(), 150 + 3 * (150 + 200));
}

TEST_F(TransportTest, MatchingReplyIsAcceptedAtOnce) {
  AnswerAll("003\r\n");
  SendAndVerify(link, Command::Step, "003", "003");
  EXPECT_EQ(port.Written().size(), 1u);
  EXPECT_FALSE(link.CommandFailed);
}

TEST_F(TransportTest, ReplyInTwoPiecesIsJoined) {
  // Each read takes one piece, so '00' and '3\r\n' must be joined before they match.
  device.onePiecePerRead = true;
  device.SetResponder([](const std::string&) {
    return std::vector<ReplyPiece>{{"00", 5}, {"3\r\n", 6}};
  });
  SendAndVerify(link, Command::Step, "003", "003");
  EXPECT_EQ(port.Written().size(), 1u);
  EXPECT_FALSE(link.CommandFailed);
}

// Five one-character pieces are taken by five reads and the sixth is never read, so the reply is
// '00000' with no terminator.
TEST_F(TransportTest, AtMostFiveReadsThenWhatArrivedIsReturned) {
  device.onePiecePerRead = true;
  device.SetResponder([](const std::string&) {
    return std::vector<ReplyPiece>{{"0", 1}, {"0", 2}, {"0", 3}, {"0", 4}, {"0", 5}, {"3\r\n", 6}};
  });
  SendCommand(link, "MANU:STEP?");
  EXPECT_EQ(ReadReply(link), "00000");
}

TEST_F(TransportTest, LateReplyIsReadEmptyAndRepeated) {
  // A 200 ms delay makes the reply arrive after the first read, so that attempt reads nothing and
  // is repeated.
  AnswerAll("ON\r\n", 200);
  SendAndVerify(link, Command::TestReturn, "ON", "ON");
  // The first repeat reads both late replies joined ("ON\r\nON"); the second reads its own.
  EXPECT_EQ(port.Written().size(), 3u);
  EXPECT_FALSE(link.CommandFailed);
}

// For a stop, 'TEST OFF' alone is accepted in place of the full expected text.
TEST_F(TransportTest, TestOffAloneIsAcceptedForTheStop) {
  AnswerAll("TEST OFF\r\n");
  SendAndVerify(link, Command::TestSwitch, "OFF", "OK\r\nTEST OFF");
  EXPECT_EQ(port.Written().size(), 1u);
  EXPECT_FALSE(link.CommandFailed);
  // The first send costs 150 ms, followed by a 300 ms wait.
  EXPECT_EQ(clock.NowMs(), 150 + 300);

  AnswerAll("OK\r\nTEST OFF\r\n");
  SendAndVerify(link, Command::TestSwitch, "OFF", "OK\r\nTEST OFF");
  // Written accumulates across both calls, so a count of 2 means the second call also passed on
  // its first write.
  EXPECT_EQ(port.Written().size(), 2u);
  EXPECT_FALSE(link.CommandFailed);
}

// When TEST ON is expected, each of the three repeats waits 400 ms after its 150 ms send: 150 +
// 300 + 3 × 550 = 2100 ms.
TEST_F(TransportTest, TestQueryRepeatsWait400Ms) {
  AnswerAll("TEST OFF\r\n");
  SendAndVerify(link, Command::TestSwitch, "ON", "TEST ON");
  EXPECT_TRUE(link.CommandFailed);
  EXPECT_EQ(clock.NowMs(), 150 + 300 + 3 * (150 + 400));
}

// The tester pads names to ten characters: the first reply and a repeat's are the name once
// trimmed.
TEST_F(TransportTest, NameReplyIsTrimmedOnEveryRead) {
  AnswerAll("ab_12     \r\n");
  SendAndVerify(link, Command::StepName, "ab_12", "ab_12");
  EXPECT_FALSE(link.CommandFailed);
  EXPECT_EQ(port.Written().size(), 1u);

  // The first reply 'xx' fails; the repeat's padded name is trimmed and matches, so exactly two
  // replies are produced.
  int replies = 0;
  device.SetResponder([&](const std::string&) {
    return std::vector<ReplyPiece>{{++replies == 1 ? "xx\r\n" : "ab_12   \r\n", 5}};
  });
  SendAndVerify(link, Command::StepName, "ab_12", "ab_12");
  EXPECT_FALSE(link.CommandFailed);
  EXPECT_EQ(replies, 2);
}

// A failed verification sets CommandFailed, and a later successful one does not reset it.
TEST_F(TransportTest, CommandFailedStaysUntilACallerClearsIt) {
  AnswerAll("x\r\n");
  SendAndVerify(link, Command::TestReturn, "ON", "ON");
  AnswerAll("ON\r\n");
  SendAndVerify(link, Command::TestReturn, "ON", "ON");
  EXPECT_TRUE(link.CommandFailed);
}

// With the line down, the first call reports offline once and disconnects. The second call adds no
// box and spends no virtual time.
TEST_F(TransportTest, ALostLineIsReportedOnceNotOncePerRepeat) {
  device.lineUp = false;
  SendAndVerify(link, Command::TestReturn, "ON", "ON");
  SendAndVerify(link, Command::MainFunction, "MANU", "MANU MODE");
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"''HVT-7240'' ComPort Off_Line !"});
  EXPECT_TRUE(link.CommandFailed);
  EXPECT_FALSE(link.Connected());
  EXPECT_EQ(clock.NowMs(), 0) << "no repeats are waited for on a line that is gone";
}

}  // namespace
}  // namespace hvt
