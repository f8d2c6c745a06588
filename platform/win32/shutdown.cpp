// Shutting the system down or restarting it on Win32 (advapi32, user32): the process token's
// shutdown privilege, InitiateSystemShutdownA and ExitWindowsEx, as they are.

#include "platform/process/shutdown.h"

#include "platform/win32/windows.h"

#include "platform/win32/handles.h"

namespace platform {

bool openProcessToken(std::uint32_t access, Handle* token) {
    HANDLE opened = nullptr;
    if (!token || !OpenProcessToken(GetCurrentProcess(), access, &opened))
        return false;
    *token = win32::platformHandle(opened);
    return true;
}

bool lookupPrivilegeValue(const std::string& name, Luid* luid) {
    LUID found{};
    if (!luid || !LookupPrivilegeValueA(nullptr, name.c_str(), &found))
        return false;
    *luid = {found.LowPart, found.HighPart};
    return true;
}

bool adjustTokenPrivilege(Handle token, const Luid& privilege, std::uint32_t attributes) {
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Luid = {privilege.lowPart, privilege.highPart};
    privileges.Privileges[0].Attributes = attributes;
    if (!AdjustTokenPrivileges(win32::win32Handle(token), FALSE, &privileges, 0, nullptr, nullptr))
        return false;
    // The call succeeds for a privilege the token does not hold, saying so in the last error.
    return GetLastError() == ERROR_SUCCESS;
}

bool initiateSystemShutdown(const std::string& machineName, const std::string& message,
                            std::uint32_t timeoutSeconds, bool forceAppsClosed, bool rebootAfterShutdown) {
    std::string text = message;
    return InitiateSystemShutdownA(machineName.empty() ? nullptr : const_cast<char*>(machineName.c_str()),
                                   text.empty() ? nullptr : text.data(), timeoutSeconds, forceAppsClosed,
                                   rebootAfterShutdown);
}

bool exitWindowsEx(std::uint32_t flags, std::uint32_t reason) {
    return ExitWindowsEx(flags, reason);
}

} // namespace platform
