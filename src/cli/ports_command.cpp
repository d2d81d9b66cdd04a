/*
 * Lists the serial devices that libserialport finds, then walks port numbers 1 to kPortNumbers and
 * prints where each existing port path leads. SerialDevices builds a sorted map from device path
 * to description once. Ports prints that map and then reuses it to describe whatever each port
 * link points at. A port path that is a symlink also gets the first note that applies: refused,
 * owned by the simulator, or leading nowhere. The command returns kExitOk even when no device is
 * found.
 */
#include "ports_command.h"

#include <libserialport.h>

#include <filesystem>
#include <map>

#include "commands.h"
#include "platform/platform.h"

namespace hvt::cli {
namespace {

// The highest port number probed; a higher number is never listed.
constexpr int kPortNumbers = 20;

// A device's description as libserialport gives it: the adapter's maker, product and
// serial number for a USB adapter.
std::string Describe(sp_port* port) {
  std::string text;
  const auto add = [&text](const char* part) {
    // Null or empty parts are skipped and the rest are joined with ", ", so a port with no parts
    // describes as an empty string.
    if (part && *part) text += (text.empty() ? "" : ", ") + std::string(part);
  };
  add(sp_get_port_description(port));
  if (sp_get_port_transport(port) == SP_TRANSPORT_USB) {
    int vendor = 0;
    int product = 0;
    if (sp_get_port_usb_vid_pid(port, &vendor, &product) == SP_OK) {
      char ids[32];
      // %04x pads each ID to four lowercase hex digits: vendor 0x12 and product 0x3 give "USB
      // 0012:0003".
      std::snprintf(ids, sizeof ids, "USB %04x:%04x", vendor, product);
      add(ids);
    }
    if (const char* serial = sp_get_port_usb_serial(port); serial && *serial) {
      add(("serial " + std::string(serial)).c_str());
    }
  }
  return text;
}

// Every serial device the system lists, by its path, with its description.
std::map<std::string, std::string> SerialDevices() {
  std::map<std::string, std::string> devices;
  sp_port** list = nullptr;
  // A failed listing gives an empty map, which Ports prints as "none found" rather than as an
  // error.
  if (sp_list_ports(&list) != SP_OK) return devices;
  // The list ends at a null entry; each name is copied into a std::string key before the list is
  // freed below.
  for (sp_port** port = list; *port; ++port) devices[sp_get_port_name(*port)] = Describe(*port);
  sp_free_port_list(list);
  return devices;
}

}  // namespace

int Ports(const std::string& dataRoot, std::ostream& out) {
  namespace fs = std::filesystem;
  const std::map<std::string, std::string> devices = SerialDevices();
  out << "Serial devices:\n";
  if (devices.empty()) out << "  none found\n";
  for (const auto& [path, description] : devices) {
    out << "  " << path << (description.empty() ? "" : "  " + description) << "\n";
  }
  out << "Port numbers (--port N, and N in the window's Serial Port panel):\n";
  for (int number = 1; number <= kPortNumbers; ++number) {
    const std::string path = PortDevicePath(number, dataRoot);
    std::error_code error;
    // The symlink test comes first because exists follows links: a dangling link would otherwise
    // be skipped instead of reported as leading nowhere.
    const bool link = fs::is_symlink(path, error);
    // The error_code overloads make an unreadable path count as absent instead of throwing.
    if (!link && !fs::exists(path, error)) continue;
    std::string reaches = path;
    if (link) {
      const fs::path target = fs::read_symlink(path, error);
      reaches += " -> " + target.string();
      // The link target is matched by its exact text, so a relative target finds no description.
      const auto device = devices.find(target.string());
      if (device != devices.end() && !device->second.empty()) reaches += "  " + device->second;
      // Only the first matching note is added, in this order: refused, then simulator-owned, then
      // a missing target.
      if (const std::string refused = LeftoverPortLinkError(path); !refused.empty()) {
        reaches += "  (refused: " + refused + ")";
      } else if (fs::exists(PortLinkOwnerFile(path), error)) {
        reaches += "  (the simulator)";
      } else if (!fs::exists(target, error)) {
        reaches += "  (leads nowhere)";
      }
    } else if (const auto device = devices.find(path);
               device != devices.end() && !device->second.empty()) {
      reaches += "  " + device->second;
    }
    out << "  " << number << "  " << reaches << "\n";
  }
  return kExitOk;
}

}  // namespace hvt::cli
