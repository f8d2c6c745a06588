#include "setup/installer.h"

#include "platform/devices/setupapi.h"
#include "platform/machine/version.h"
#include "platform/process/shutdown.h"
#include "setup/createfolderoperation.h"
#include "setup/driverlistsoperation.h"
#include "setup/fileoperation.h"
#include "setup/messages.h"
#include "setup/registerserveroperation.h"
#include "setup/registryentryoperation.h"

namespace setup {

using namespace platform;

std::string uninstallKeyName(const std::string& identity) {
    return std::string(kInstallFolderName) + identity;
}

Installer::Installer(MessageSink& sink, const std::string& modulePath, const PackageInfo& package)
    : m_sink(sink), m_context(sink, FolderWindows, kInstallFolderName, modulePath), m_package(&package) {}

// The flag goes up before the dialog is told to end, so error() already holds when the dialog's
// thread handles the result.
void Installer::fail(int dialogResult) {
    m_sink.paused.store(true); // the error flag
    m_sink.endDialog(dialogResult);
}

bool Installer::Initialise() {
    // Added first because the list runs in order: the ASIO driver and the program are later copied
    // into this folder. The path is complete already, hence FolderNone.
    m_context.Add(std::make_unique<CreateFolderOperation>(FolderNone, m_context.folder(FolderInstall), true));
    for (const auto& name : m_package->infFiles) {
        InfInfo info;
        info.path = m_context.PathOf(FolderSource, name);
        if (!ReadInf(info)) {
            fail(-2);
            return false;
        }
        m_infs.push_back(std::move(info));
    }
    return true;
}

bool Installer::ReadInf(InfInfo& info) {
    InfReadResult result = readInfInfo(info);
    if (result == InfReadResult::Ok)
        return true;
    const char* text = result == InfReadResult::TooManyModels ? kMsgFileCorrupt : kMsgFileError;
    m_sink.showMessage(formatMessage(text, info.path), mb::kOk | mb::kIconError);
    fail(-1);
    return false;
}

void Installer::DoInstall() {
    for (const auto& name : m_package->infFiles)
        m_context.Add(std::make_unique<FileOperation>(FolderSource, name, FolderInf, name));
    for (const auto& name : m_package->driverFiles)
        m_context.Add(std::make_unique<FileOperation>(FolderSource, name, FolderDrivers, name));
    m_context.Add(
        std::make_unique<FileOperation>(FolderSource, m_package->asioDll, FolderInstall, m_package->asioDll));
    m_context.Add(std::make_unique<RegisterServerOperation>(FolderInstall, m_package->asioDll, false));
    std::string program = m_context.programName() + ".exe";
    m_context.Add(std::make_unique<FileOperation>(FolderSource, program, FolderInstall, program));
    // The rebuild and the uninstall entry are in the list too, so that a Setup killed before the
    // entry is written leaves nothing behind that the entry would remove.
    DriverListsOperation* driverLists = nullptr;
    if (m_package->rebuildDriverLists) {
        auto op = std::make_unique<DriverListsOperation>(kMsgRebuilding);
        driverLists = op.get();
        m_context.Add(std::move(op));
    }
    m_context.Add(uninstallEntry());

    for (auto& info : m_infs) {
        if (!RemoveExistingDevices(info)) {
            fail(-2);
            return;
        }
    }
    if (!m_context.Run()) {
        m_sink.paused.store(true);
        m_sink.showMessage(kMsgSetupError, mb::kOk | mb::kIconWarning);
        m_context.Rollback();
        m_sink.endDialog(-1);
        return;
    }
    m_context.Commit();
    if (driverLists && driverLists->built())
        m_rebootNeeded = true;
    m_finished = true;
}

std::unique_ptr<InstallOperation> Installer::uninstallEntry() const {
    std::string keyName = uninstallKeyName(m_package->identity);
    std::string command = m_context.PathOf(FolderInstall, m_context.programName()) + ".exe /u /i" +
                          m_package->identity + " /r" + keyName;
    return std::make_unique<RegistryEntryOperation>(
        std::string(kUninstallKey) + "\\" + keyName,
        std::vector<std::pair<std::string, std::string>>{{"DisplayName", m_package->displayName},
                                                         {"UninstallString", command}},
        kMsgRegisterUninstaller);
}

bool Installer::RemoveExistingDevices(InfInfo& info) {
    // Without DIGCF_PRESENT the list also holds devices that are not plugged in now.
    HDEVINFO list = setupDiGetClassDevs(nullptr, DIGCF_ALLCLASSES);
    if (list == INVALID_HANDLE_VALUE)
        return true;
    bool anyFound = false;
    for (auto& model : info.models) {
        model.found = FindDevice(list, info.classGuid, model.hardwareId, false).found;
        anyFound = anyFound || model.found;
    }
    bool ok = true;
    if (anyFound) {
        // The user is asked once for all INF files: after a Yes, later calls skip the box.
        if (!m_removalAgreed &&
            m_sink.showMessage(kMsgRemoveDrivers, mb::kYesNo | mb::kIconQuestion) != MessageBoxAnswer::Yes) {
            setupDiDestroyDeviceInfoList(list);
            return false;
        }
        m_removalAgreed = true;
        m_rebootNeeded = true;
        for (auto& model : info.models) {
            if (!model.found)
                continue;
            // Again and again: each pass removes one device, which the next pass no longer finds; a
            // list holds no more devices than passes are made.
            SpDevinfoData device{};
            device.cbSize = sizeof device;
            std::uint32_t devices = 0;
            // Enumeration fails at the first index past the end, which leaves the number of
            // entries in devices: with 5 entries, indexes 0 to 4 succeed and devices ends at 5.
            while (setupDiEnumDeviceInfo(list, devices, &device))
                ++devices;
            for (std::uint32_t pass = 0; pass < devices; ++pass) {
                FoundDevice found = FindDevice(list, info.classGuid, model.hardwareId, true);
                if (!found.found)
                    break;
                // Holds the last pass's result. With two matching devices among five entries,
                // passes 0 and 1 remove them, pass 2 finds none and leaves the true value
                // standing.
                model.removed = found.removed;
                if (!found.removed)
                    break;
            }
        }
        for (auto& model : info.models) {
            if (model.found && !model.removed)
                ok = false;
        }
        if (!ok) {
            m_sink.showMessage(kMsgCannotRemoveDrivers, mb::kOk | mb::kIconError);
            fail(-1);
        } else {
            for (auto& model : info.models)
                model.found = false;
        }
    }
    setupDiDestroyDeviceInfoList(list);
    return ok;
}

bool RebootSystem() {
    OsVersion version;
    std::uint32_t family = getVersionEx(&version) ? version.platformId : 0;
    if (family == 1)
        return exitWindowsEx(EWX_REBOOT, 0);
    if (family != 2)
        return false;
    Handle token = 0;
    if (!openProcessToken(TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
        return false;
    Luid privilege;
    bool enabled = lookupPrivilegeValue(SE_SHUTDOWN_NAME, &privilege) &&
                   adjustTokenPrivilege(token, privilege, SE_PRIVILEGE_ENABLED);
    closeHandle(token);
    return enabled && initiateSystemShutdown("", "", 0, false, true);
}

} // namespace setup
