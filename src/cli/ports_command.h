// hvtctl ports: the serial devices present, with the description a USB adapter gives, and
// the device each port number reaches.
#pragma once

#include <ostream>
#include <string>

namespace hvt::cli {

int Ports(const std::string& dataRoot, std::ostream& out);

}  // namespace hvt::cli
