// The standard descriptors at start: one that the caller closed (`>&-`)
// would be taken by the next file opened, and the log would land in it.
#pragma once

namespace maskcheck {

// Opens /dev/null on each of 0, 1 and 2 that is closed. Call it first.
void OpenClosedStandardDescriptors();

}  // namespace maskcheck
