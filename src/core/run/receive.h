// The serial port's received-characters event: gathers text into lines.
#pragma once

namespace hvt {

struct HvtForm;

void HVTComRxChar(HvtForm& form, int count);

}  // namespace hvt
