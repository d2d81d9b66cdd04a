// hvtctl itself, with its options and its trace, over a real pseudo-terminal against
// hvt7000-sim.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "form_fixture.h"
#include "sim_process.h"

namespace hvt::cli {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The program itself, with its options and its trace, over a real pseudo-terminal.
TEST(HvtctlProgramTest, IdentifiesTheSimulatorAndTracesTheLine) {
  testing::TempFolder home;
  const fs::path ports = home.Path() / "HVT-7000" / "ports";
  testing::SimProcess sim(HVT_SIM_PROGRAM, ports, {"--port", "4"});
  ASSERT_TRUE(sim.WaitFor(ports / "COM4"));
  const fs::path trace = home.Path() / "trace.txt";
  const std::string command = "HOME=" + home.Path().string() + " " + HVTCTL_PROGRAM + " --trace " +
                              trace.string() + " identify --port 4 --json 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[1024] = {};
  const size_t n = fread(buffer, 1, sizeof buffer - 1, pipe);
  EXPECT_EQ(WEXITSTATUS(pclose(pipe)), 0) << buffer;
  const auto object = nlohmann::json::parse(std::string(buffer, n));
  EXPECT_EQ(object["model"], "HVT-7240");
  const std::string lines = ReadAll(trace);
  EXPECT_NE(lines.find(" > *IDN?\\n\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find(" < HVT-7240,SIM00001,V3.05\\r\\n\n"), std::string::npos) << lines;

  FILE* fast = popen(
      ("HOME=" + home.Path().string() + " " + HVTCTL_PROGRAM + " --fast identify --port 4 2>&1")
          .c_str(),
      "r");
  ASSERT_NE(fast, nullptr);
  const size_t m = fread(buffer, 1, sizeof buffer - 1, fast);
  EXPECT_EQ(WEXITSTATUS(pclose(fast)), 0);
  EXPECT_NE(std::string(buffer, m).find("Model: HVT-7240"), std::string::npos);

  FILE* bad = popen((std::string(HVTCTL_PROGRAM) + " identify --port 21 2>&1").c_str(), "r");
  ASSERT_NE(bad, nullptr);
  fread(buffer, 1, sizeof buffer - 1, bad);
  EXPECT_NE(WEXITSTATUS(pclose(bad)), 0) << "a bad option";
}

}  // namespace
}  // namespace hvt::cli
