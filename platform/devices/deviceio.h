#pragma once

// Opening devices and sending them requests, in the calling shape of CreateFileA and
// DeviceIoControl. A name that does not begin "\\?\" or "\\.\" is a file of the machine and
// opens as platform/files/files.h describes. Device names are interface paths
// ("\\?\usb#...#{guid}", see devicetree.h),
// matched without regard to letter case; a name that continues the path ("<path>\IO") reaches
// the same device, and its driver sees the continuation ("\IO").
//
// Sharing is checked per name as the system does: an open that does not share an access some
// open file of the name holds, or that wants an access an open file does not share, fails with
// ERROR_SHARING_VIOLATION.
//
// After the device is removed, its files fail every request with ERROR_DEVICE_NOT_CONNECTED;
// their handles are still closed with closeHandle.
//
// Threads: any thread; requests on one handle may run from several threads at once.

#include "platform/kernel/handle.h"

#include <cstdint>
#include <string>

namespace platform {

constexpr std::uint32_t GENERIC_READ = 0x80000000;
constexpr std::uint32_t GENERIC_WRITE = 0x40000000;
constexpr std::uint32_t FILE_SHARE_READ = 1;
constexpr std::uint32_t FILE_SHARE_WRITE = 2;
constexpr std::uint32_t OPEN_EXISTING = 3;
constexpr std::uint32_t FILE_ATTRIBUTE_NORMAL = 0x80;

// INVALID_HANDLE_VALUE with the last error set on failure: ERROR_FILE_NOT_FOUND for a name that
// reaches no present device or a device whose driver is not loaded, ERROR_INVALID_PARAMETER for
// a device with a disposition other than OPEN_EXISTING (devices cannot be created). Files take
// every disposition of files.h; `attributes` FILE_ATTRIBUTE_READONLY makes a new file read-only.
Handle createFile(const std::string& name, std::uint32_t access, std::uint32_t share,
                  std::uint32_t disposition, std::uint32_t attributes);

// A synchronous buffered request. On success `*returned` holds the bytes written to `out`
// (never more than outLen). On failure nothing is written to `out`, `*returned` is 0 and the
// last error says why. `overlapped` must be null: there is no asynchronous I/O.
bool deviceIoControl(Handle device, std::uint32_t code, const void* in, std::uint32_t inLen, void* out,
                     std::uint32_t outLen, std::uint32_t* returned, void* overlapped);

} // namespace platform
