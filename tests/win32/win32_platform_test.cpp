// The Windows side of the platform, run under Wine: the data folder, COM port names, the
// program's own file, replacing a file in one step, and the serial port class as far as a
// machine without serial hardware lets it go.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "form_fixture.h"
#include "platform/platform.h"
#include "win32_serial_port.h"

namespace hvt {
namespace {

TEST(Win32PlatformTest, NamesAndFoldersAreTheWindowsOnes) {
  EXPECT_EQ(DefaultDataRoot(), "C:\\HVT-7000");
  EXPECT_EQ(PortDevicePath(1, "ignored"), "COM1");
  EXPECT_EQ(PortDevicePath(20, ""), "COM20");
  const std::string self = RunningProgramFile();
  ASSERT_GE(self.size(), 4u);
  EXPECT_EQ(self.substr(self.size() - 4), ".exe");
  EXPECT_EQ(FormatLocalTime(0).size(), 19u);
}

TEST(Win32PlatformTest, PutFileInPlaceReplacesAnExistingFileInOneStep) {
  testing::TempFolder folder;
  const auto target = folder.Path() / "p_ProDes.txt";
  const auto beside = folder.Path() / "p_ProDes.txt.saving-1";
  std::ofstream(target, std::ios::binary) << "old";
  std::ofstream(beside, std::ios::binary) << "new";
  std::string error;
  ASSERT_TRUE(PutFileInPlace(beside.string(), target.string(), error)) << error;
  std::ifstream file(target, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "new");
  EXPECT_FALSE(std::filesystem::exists(beside));
  EXPECT_FALSE(PutFileInPlace((folder.Path() / "missing").string(), target.string(), error));
  EXPECT_FALSE(error.empty());
}

TEST(Win32SerialPortTest, AMissingPortIsRefusedWithThePlatformsText) {
  Win32SerialPort port;
  port.SetPortNumber(19);
  std::string error;
  EXPECT_FALSE(port.Open(error));
  EXPECT_EQ(error.rfind("Cannot open COM19: ", 0), 0u) << error;
  EXPECT_GT(error.size(), std::string("Cannot open COM19: ").size());
  EXPECT_FALSE(port.Active());
  port.WriteText("*IDN?\n");  // a closed port takes nothing and says nothing
  EXPECT_EQ(port.ReadText(), "");
}

TEST(Win32SerialPortTest, AnUnknownBaudRateIsRefused) {
  Win32SerialPort port;
  port.SetBaudRate(12345);
  std::string error;
  EXPECT_FALSE(port.Open(error));
  EXPECT_NE(error.find("unsupported baud rate 12345"), std::string::npos) << error;
}

}  // namespace
}  // namespace hvt
