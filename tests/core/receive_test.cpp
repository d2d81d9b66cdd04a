// The receive handler while the window is idle.
#include "run/receive.h"

#include <gtest/gtest.h>

#include "form_fixture.h"

namespace hvt {
namespace {

using ReceiveTest = testing::FormTest;

TEST_F(ReceiveTest, ALineThatNeverEndsStaysBoundedAndLinesStillFlow) {
  Connect("HVT-7240");
  const std::string noise(64 * 1024, 'x');
  for (int i = 0; i < 200; ++i) {  // 12.5 MB without a line feed
    device.SendAt(clock.NowMs(), noise);
    HVTComRxChar(run, static_cast<int>(noise.size()));
    ASSERT_LE(link.RxBuffer.size(), kMaxRxBufferChars);
  }
  device.SendAt(clock.NowMs(), "OK\r\n");
  HVTComRxChar(run, 4);
  EXPECT_EQ(form.ReceiveMemo.substr(form.ReceiveMemo.size() - 4), "OK\r\n");
  EXPECT_LE(form.ReceiveMemo.size(), kMaxRxBufferChars);
  EXPECT_TRUE(link.RxBuffer.empty());
}

}  // namespace
}  // namespace hvt
