// What differs between the platforms the station runs on. Each platform has one file
// that implements these, chosen at build time (platform_posix.cpp, platform_win32.cpp).
#pragma once

#include <cstdio>
#include <ctime>
#include <string>

namespace hvt {

// The folder that holds the data folders: "C:\HVT-7000" on Windows, else $HOME/HVT-7000.
std::string DefaultDataRoot();
// Empty, or where the data folder went when the usual place is not known (HOME unset).
std::string DataRootNotice();

// The device of serial port `number`: "COM<n>" on Windows. Elsewhere
// <dataRoot>/ports/COM<n> whenever that link exists, even when it leads nowhere (opening
// it then fails and says so), else /dev/ttyS<n-1>.
std::string PortDevicePath(int number, const std::string& dataRoot);

// The file beside a port link in which the simulator that made the link keeps its process
// number while it runs ("COM3" -> "COM3.pid").
std::string PortLinkOwnerFile(const std::string& link);
inline constexpr const char* kSimulatorProcessName = "hvt7000-sim";
// Empty, or why the port link `devicePath` must not be opened: its owner file names a
// simulator that is gone, so the pseudo-terminal behind it may now be another program's.
std::string LeftoverPortLinkError(const std::string& devicePath);

// The local time as yyyy/MM/dd-HH:mm:ss.
std::string FormatLocalTime(std::time_t time);

// The running program's own file, or empty when it cannot be found.
std::string RunningProgramFile();

// Creates a new file beside `target` for writing, under a name nobody can guess and only
// when no file or link of that name exists (a link planted there is never followed).
// Null with the platform's reason on failure; `temporary` receives the name.
std::FILE* CreateTemporaryBeside(const std::string& target, std::string& temporary,
                                 std::string& error);

// Moves `from` over `to` in one step, replacing an existing `to`: a reader sees the old
// file or the new one, never a part. False with the platform's reason on failure.
bool PutFileInPlace(const std::string& from, const std::string& to, std::string& error);

// A station keeps its waits short on a busy machine: raises the process priority where
// the platform allows it from a user's program.
void RaiseProcessPriority();

}  // namespace hvt
