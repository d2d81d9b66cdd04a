// The station's instance lock: one holder at a time, free again when the holder goes.
#include "platform/instance_lock.h"

#include <gtest/gtest.h>

#include "form_fixture.h"

namespace hvt {
namespace {

TEST(InstanceLockTest, OneHolderAtATimeAndFreeWhenItGoes) {
  testing::TempFolder folder;
  const std::string name = "HVT-7000-test-" + folder.Path().filename().string();
  std::string error;
  {
    InstanceLock first;
    ASSERT_EQ(first.Acquire(name, folder.Path().string(), error), InstanceLock::Result::Acquired)
        << error;
    InstanceLock second;
    EXPECT_EQ(second.Acquire(name, folder.Path().string(), error),
              InstanceLock::Result::HeldByAnother);
  }
  InstanceLock again;
  EXPECT_EQ(again.Acquire(name, folder.Path().string(), error), InstanceLock::Result::Acquired);
}

}  // namespace
}  // namespace hvt
