// Events with several listeners: each hears in the order it began to listen, and one that
// stopped listening (a recorder that went away) hears nothing more.
#include "common/event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hvt {
namespace {

TEST(EventTest, EveryListenerHearsInOrderUntilItStops) {
  Event<int> judged;
  std::vector<std::string> heard;
  const int first = judged.Listen([&](int row) { heard.push_back("a" + std::to_string(row)); });
  judged.Listen([&](int row) { heard.push_back("b" + std::to_string(row)); });
  judged(1);
  judged.Forget(first);
  judged(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "b2"}));

  Event<> ended;  // a listener that stops listening while it is told
  int told = 0;
  int self = 0;
  self = ended.Listen([&] {
    ++told;
    ended.Forget(self);
  });
  ended();
  ended();
  EXPECT_EQ(told, 1);
}

}  // namespace
}  // namespace hvt
