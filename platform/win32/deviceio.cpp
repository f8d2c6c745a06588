// Opening files and devices and sending them requests on Win32.

#include "platform/devices/deviceio.h"

#include "platform/win32/windows.h"

#include "platform/win32/handles.h"

namespace platform {

namespace {

// Whether the process runs under Wine: its ntdll exports wine_get_version. Asked once.
bool underWine() {
    static const bool wine = [] {
        HMODULE ntdll = GetModuleHandleA("ntdll.dll");
        return ntdll && GetProcAddress(ntdll, "wine_get_version");
    }();
    return wine;
}

HANDLE open(const std::string& name, std::uint32_t access, std::uint32_t share, std::uint32_t disposition,
            std::uint32_t attributes) {
    return CreateFileA(name.c_str(), access, share, nullptr, disposition, attributes, nullptr);
}

// Wine's departure: it opens no name below a device ("\\?\PATH\IO" is not found, and the driver
// is never asked), so a device's file below its path cannot be opened there. A driver that serves
// such a file under Wine also names it with the last backslash turned into '#', which is tried
// once, only under Wine, only for a device path ending in "\IO" that was not found. On Windows the
// first open succeeds.
std::string wineBelowDeviceName(const std::string& name) {
    constexpr char kBelow[] = "\\IO";
    const std::size_t n = name.size(), suffix = sizeof kBelow - 1;
    bool devicePath = name.rfind("\\\\?\\", 0) == 0 || name.rfind("\\\\.\\", 0) == 0;
    if (!devicePath || n <= 4 + suffix || _stricmp(name.c_str() + n - suffix, kBelow) != 0)
        return {};
    std::string other = name;
    other[n - suffix] = '#';
    return other;
}

} // namespace

Handle createFile(const std::string& name, std::uint32_t access, std::uint32_t share,
                  std::uint32_t disposition, std::uint32_t attributes) {
    HANDLE file = open(name, access, share, disposition, attributes);
    DWORD error = GetLastError();
    if (file == INVALID_HANDLE_VALUE && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) &&
        underWine()) {
        std::string other = wineBelowDeviceName(name);
        if (!other.empty()) {
            file = open(other, access, share, disposition, attributes);
            if (file == INVALID_HANDLE_VALUE)
                SetLastError(error); // the caller hears of the name it asked for
        }
    }
    return win32::platformHandle(file);
}

bool deviceIoControl(Handle device, std::uint32_t code, const void* in, std::uint32_t inLen, void* out,
                     std::uint32_t outLen, std::uint32_t* returned, void* overlapped) {
    DWORD bytes = 0;
    BOOL done = DeviceIoControl(win32::win32Handle(device), code, const_cast<void*>(in), inLen, out, outLen,
                                &bytes, static_cast<OVERLAPPED*>(overlapped));
    if (returned)
        *returned = done ? bytes : 0;
    return done;
}

} // namespace platform
