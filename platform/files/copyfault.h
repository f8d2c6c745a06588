#pragma once

// A test hook of the file layer: a copy that fails midway, as a full disk or a failing drive
// would make it fail.
//
// Threads: any thread; the fault belongs to the process that asked for it.

#include <cstdint>
#include <string>

namespace platform {

// The next copyFile onto `target` (a Windows path in the current machine) fails with
// ERROR_DISK_FULL once `afterBytes` bytes have been written.
void injectCopyFault(const std::string& target, std::uint64_t afterBytes);

} // namespace platform
