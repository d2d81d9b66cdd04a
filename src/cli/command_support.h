// What several hvtctl commands share: the port opened and the instrument identified, a
// procedure file read, paths made absolute for file headers.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "commands.h"
#include "files/procedure_file.h"

namespace hvt::cli {

// Files name their full path in their header, as the designer's dialogs give it.
std::string AbsolutePath(const std::string& path);

// The index of a baud rate in the station's list, -1 for another rate.
int BaudIndex(int baud);

// Opens the port and identifies the instrument, as Ok on the port panel does.
bool Connect(Station& station, const LinkOptions& link, std::ostream& err);

// Reads a procedure file into the station's grid; says why not on `err`.
bool LoadFile(Station& station, const std::string& file, std::ostream& err,
              std::vector<ReplacedCell>* replaced = nullptr);

// Runs the Loading button's download; false when a setting was not confirmed or the line
// went away. Each step's progress caption goes to `progress`.
bool LoadProcedure(Station& station, std::ostream& progress);

}  // namespace hvt::cli
