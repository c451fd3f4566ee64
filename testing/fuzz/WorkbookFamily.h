#pragma once

#include "testing/fuzz/FuzzFamily.h"

namespace brx::fuzz {

// The shipped templates (Skeleton/*.xlsx), changed by mutateWorkbook and probed by probeWorkbook.
const FuzzFamily &workbookFamily();

} // namespace brx::fuzz
