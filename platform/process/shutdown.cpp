/*
 * Keeps a program's shutdown privilege and records its shutdown requests in the machine's
 * database. On the NT family a program opens its token, looks up the privilege's number and
 * enables it through adjustTokenPrivilege, which sets a flag for the whole process;
 * initiateSystemShutdown and exitWindowsEx test that flag before they call record. The request is
 * a single named setting, which pendingShutdown reads and forgetShutdown deletes.
 */
#include "platform/process/shutdown.h"

#include "platform/base/lasterror.h"
#include "platform/base/winerror.h"
#include "platform/machine/database.h"
#include "platform/machine/machine.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <memory>

namespace platform {

namespace {

constexpr Luid kShutdownLuid{19, 0}; // the system's number for the privilege
// record, pendingShutdown and forgetShutdown must all use this name to reach the same row.
constexpr const char* kSettingName = "shutdown.request";

std::atomic<bool> g_shutdownEnabled{false}; // the process token's one privilege we keep

// Holds just the rights the token was opened with. The privilege itself is in g_shutdownEnabled,
// so it stays enabled after the handle is closed.
class TokenObject final : public KernelObject {
public:
    explicit TokenObject(std::uint32_t access) : access(access) {}
    const std::uint32_t access;
};

bool fail(std::uint32_t error) {
    setLastError(error);
    return false;
}

// Platform number 2 is the NT family. Without a current machine the answer is false, as on the 95
// family.
bool ntFamily() {
    Machine* machine = Machine::current();
    return machine && machine->osVersion().platformId == 2;
}

// These words are stored in the database and compared again by pendingShutdown; if one is changed,
// requests already recorded under it read as None.
const char* settingOf(ShutdownRequest request) {
    switch (request) {
    case ShutdownRequest::Shutdown:
        return "shutdown";
    case ShutdownRequest::Restart:
        return "restart";
    case ShutdownRequest::LogOff:
        return "logoff";
    default:
        return "none";
    }
}

bool record(ShutdownRequest request) {
    Machine* machine = Machine::current();
    if (!machine)
        return fail(ERROR_GEN_FAILURE);
    Database& db = machine->database();
    // The database lock is held until the function returns, so it covers the statement from
    // preparation to the check of its result.
    auto lock = db.lock();
    Statement st(db, "INSERT OR REPLACE INTO machine(name, value) VALUES (?, ?)");
    st.bind(1, std::string_view(kSettingName)).bind(2, std::string_view(settingOf(request)));
    st.step();
    return st.ok() || fail(ERROR_GEN_FAILURE);
}

} // namespace

bool openProcessToken(std::uint32_t access, Handle* token) {
    if (!ntFamily())
        return fail(ERROR_CALL_NOT_IMPLEMENTED);
    if (!token)
        return fail(ERROR_INVALID_PARAMETER);
    Handle handle = insertHandle(std::make_shared<TokenObject>(access));
    if (handle == 0)
        return fail(ERROR_NOT_ENOUGH_MEMORY);
    *token = handle;
    return true;
}

bool lookupPrivilegeValue(const std::string& name, Luid* luid) {
    if (!ntFamily())
        return fail(ERROR_CALL_NOT_IMPLEMENTED);
    if (!luid)
        return fail(ERROR_INVALID_PARAMETER);
    // The lengths are compared first because std::equal reads as many characters of the second
    // string as the first one has. Case does not matter: seshutdownprivilege matches.
    if (name.size() != std::string(SE_SHUTDOWN_NAME).size() ||
        !std::equal(name.begin(), name.end(), SE_SHUTDOWN_NAME,
                    [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
        return fail(ERROR_NO_SUCH_PRIVILEGE);
    *luid = kShutdownLuid;
    return true;
}

bool adjustTokenPrivilege(Handle handle, const Luid& privilege, std::uint32_t attributes) {
    auto token = lookupHandleAs<TokenObject>(handle);
    if (!token)
        return fail(ERROR_INVALID_HANDLE);
    if (!(token->access & TOKEN_ADJUST_PRIVILEGES))
        return fail(ERROR_ACCESS_DENIED);
    if (!(privilege == kShutdownLuid))
        return fail(ERROR_NOT_ALL_ASSIGNED);
    // Attributes of 2 enable the privilege, 0 disables it.
    g_shutdownEnabled.store(attributes & SE_PRIVILEGE_ENABLED);
    // Callers of the system's function check the last error even after success, since it can
    // report ERROR_NOT_ALL_ASSIGNED there; an old error must not remain.
    setLastError(ERROR_SUCCESS);
    return true;
}

bool initiateSystemShutdown(const std::string& machineName, const std::string& /*message*/,
                            std::uint32_t /*timeoutSeconds*/, bool /*forceAppsClosed*/,
                            bool rebootAfterShutdown) {
    if (!ntFamily())
        return fail(ERROR_CALL_NOT_IMPLEMENTED);
    if (!machineName.empty())
        return fail(ERROR_NOT_SUPPORTED); // no network here
    if (!g_shutdownEnabled.load())
        return fail(ERROR_PRIVILEGE_NOT_HELD);
    return record(rebootAfterShutdown ? ShutdownRequest::Restart : ShutdownRequest::Shutdown);
}

bool exitWindowsEx(std::uint32_t flags, std::uint32_t /*reason*/) {
    // The mask drops EWX_FORCE: flags 6 (reboot and force) leave 2, a restart, and 4 alone leaves
    // 0, a log-off. Logging off needs no privilege.
    std::uint32_t action = flags & (EWX_SHUTDOWN | EWX_REBOOT);
    if (action != EWX_LOGOFF && ntFamily() && !g_shutdownEnabled.load())
        return fail(ERROR_PRIVILEGE_NOT_HELD);
    // Restart is tested first, so it wins when both bits are set.
    ShutdownRequest request = action & EWX_REBOOT     ? ShutdownRequest::Restart
                              : action & EWX_SHUTDOWN ? ShutdownRequest::Shutdown
                                                      : ShutdownRequest::LogOff;
    return record(request);
}

ErrorOr<ShutdownRequest> pendingShutdown(Machine& machine) {
    Database& db = machine.database();
    auto lock = db.lock();
    Statement st(db, "SELECT value FROM machine WHERE name = ?");
    st.bind(1, std::string_view(kSettingName));
    // A false step means either no row or a failure; ok() tells them apart, and no row means
    // nothing was requested.
    if (!st.step()) {
        if (!st.ok())
            return Error(db.describeFailure(st.code()));
        return ShutdownRequest::None;
    }
    std::string value = st.text(0);
    for (auto request : {ShutdownRequest::Shutdown, ShutdownRequest::Restart, ShutdownRequest::LogOff})
        if (value == settingOf(request))
            return request;
    // An unknown word in the database is treated as no request.
    return ShutdownRequest::None;
}

ErrorOr<void> forgetShutdown(Machine& machine) {
    Database& db = machine.database();
    auto lock = db.lock();
    Statement st(db, "DELETE FROM machine WHERE name = ?");
    st.bind(1, std::string_view(kSettingName));
    // Deleting a row that is not there is no error, so this may be called with nothing pending.
    st.step();
    if (!st.ok())
        return Error(db.describeFailure(st.code()));
    return {};
}

const char* shutdownRequestName(ShutdownRequest request) {
    return settingOf(request);
}

} // namespace platform
