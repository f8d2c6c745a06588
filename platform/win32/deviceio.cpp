// Opening files and devices and sending them requests on Win32.

#include "platform/devices/deviceio.h"

#include "platform/win32/windows.h"

#include "platform/win32/handles.h"

namespace platform {

Handle createFile(const std::string& name, std::uint32_t access, std::uint32_t share,
                  std::uint32_t disposition, std::uint32_t attributes) {
    return win32::platformHandle(
        CreateFileA(name.c_str(), access, share, nullptr, disposition, attributes, nullptr));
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
