// Loadable modules on Win32: the system's loader, which calls DllMain itself.

#include "platform/com/module.h"

#include "platform/win32/windows.h"

namespace platform {

namespace {

HMODULE win32(Module module) {
    return reinterpret_cast<HMODULE>(module);
}

std::string systemMessage(DWORD code) {
    char text[256] = {};
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                  0, text, sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r'))
        text[--length] = '\0';
    return length ? std::string(text) : "error " + std::to_string(code);
}

} // namespace

ErrorOr<Module> loadLibrary(const std::string& windowsPath) {
    HMODULE module = LoadLibraryA(windowsPath.c_str());
    if (!module)
        return Error("cannot load \"" + windowsPath + "\": " + systemMessage(GetLastError()));
    return reinterpret_cast<Module>(module);
}

bool freeLibrary(Module module) {
    return FreeLibrary(win32(module));
}

Module getModuleHandle(const std::string& fileName) {
    return reinterpret_cast<Module>(GetModuleHandleA(fileName.c_str()));
}

std::string getModuleFileName(Module module) {
    char path[MAX_PATH + 1] = {};
    DWORD length = GetModuleFileNameA(win32(module), path, MAX_PATH);
    return std::string(path, length);
}

void* getProcAddress(Module module, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(win32(module), name));
}

} // namespace platform
