// A started window on virtual time with a scripted instrument line and a scripted user.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "fake_ui.h"
#include "scripted_device.h"
#include "simulated_station.h"
#include "virtual_clock.h"

namespace hvt::testing {

// The whole text of a file; empty when it cannot be read.
inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A fresh folder under the system's temporary folder, removed at the end.
class TempFolder {
 public:
  TempFolder() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("hvt-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class FormTest : public ::testing::Test {
 protected:
  FormTest() : simulated(ui, clock, device, folder.Path() / "HVT-7000") {}

  // Opens the port and marks the instrument as identified, without an exchange.
  void Connect(const std::string& model, bool newFirmware = false) {
    std::string error;
    port.Open(error);
    form.ModelName = model;
    form.NewFirmware = newFirmware;
    link.State = LinkState::Connected;
  }

  TempFolder folder;
  FakeUi ui;
  VirtualClock clock;
  ScriptedDevice device;
  SimulatedStation simulated;
  sim::ClockedPort& port = simulated.port;
  Station& station = simulated.station;
  HvtForm& form = station.form;
  Link& link = station.link;
  hvt::Run& run = station.run;
};

}  // namespace hvt::testing
