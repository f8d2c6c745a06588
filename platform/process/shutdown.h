#pragma once

// Shutting the machine down or restarting it, in the calling shape of the system's token,
// ExitWindowsEx and InitiateSystemShutdownA functions. Nothing here stops a program: an accepted
// request is recorded in the machine, `machine status` shows it and `machine reboot` carries it
// out (restart.h).
//
// On systems of the NT family a program must first enable the shutdown privilege
// ("SeShutdownPrivilege") in its process token; the 95 family has no tokens and no
// InitiateSystemShutdown (ERROR_CALL_NOT_IMPLEMENTED), only ExitWindowsEx.
//
// Threads: any thread. The privilege belongs to the whole process.

#include "platform/base/error.h"
#include "platform/kernel/handle.h"

#include <cstdint>
#include <string>

namespace platform {

class Machine;

constexpr std::uint32_t TOKEN_QUERY = 0x8;
constexpr std::uint32_t TOKEN_ADJUST_PRIVILEGES = 0x20;
constexpr std::uint32_t SE_PRIVILEGE_ENABLED = 0x2;
constexpr std::uint32_t EWX_LOGOFF = 0x0;
constexpr std::uint32_t EWX_SHUTDOWN = 0x1;
constexpr std::uint32_t EWX_REBOOT = 0x2;
constexpr std::uint32_t EWX_FORCE = 0x4;
inline constexpr const char* SE_SHUTDOWN_NAME = "SeShutdownPrivilege";

struct Luid {
    std::uint32_t lowPart = 0;
    std::int32_t highPart = 0;
    bool operator==(const Luid&) const = default;
};

bool openProcessToken(std::uint32_t access, Handle* token);
// ERROR_NO_SUCH_PRIVILEGE for a name the system does not know.
bool lookupPrivilegeValue(const std::string& name, Luid* luid);
// Enables (SE_PRIVILEGE_ENABLED) or disables one privilege of the token; the token must have been
// opened with TOKEN_ADJUST_PRIVILEGES.
bool adjustTokenPrivilege(Handle token, const Luid& privilege, std::uint32_t attributes);

// `machineName` empty: this machine. The message and the delay are not shown here.
bool initiateSystemShutdown(const std::string& machineName, const std::string& message,
                            std::uint32_t timeoutSeconds, bool forceAppsClosed, bool rebootAfterShutdown);
bool exitWindowsEx(std::uint32_t flags, std::uint32_t reason);

enum class ShutdownRequest { None, Shutdown, Restart, LogOff };
// The request recorded in the machine; a later request replaces an earlier one.
ErrorOr<ShutdownRequest> pendingShutdown(Machine&);
ErrorOr<void> forgetShutdown(Machine&);
const char* shutdownRequestName(ShutdownRequest);

} // namespace platform
