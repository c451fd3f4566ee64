#pragma once

#include "testing/fuzz/FuzzFamily.h"

namespace brx::fuzz {

// The shipped layouts (Reports/*.fr3), changed by mutateXml and probed by probeLayout, each bound to the data
// of the layout it came from (LayoutData).
const FuzzFamily &layoutFamily();

} // namespace brx::fuzz
