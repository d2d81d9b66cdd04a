#include "run/result_table.h"

namespace hvt {

const std::array<std::string_view, 20> kTestResultHeaders = {
    "Loop",    "Step",   "Step_Name", "Func.", "Freq.", "TestValue",  "Hi_Set",
    "Lo_Set",  "Ref",    "Ramp",      "Timer", "ARC",   "PassHold",   "FailMode",
    "MaxHold", "Ground", "",          "",      "",      "PASS / FAIL"};

}  // namespace hvt
