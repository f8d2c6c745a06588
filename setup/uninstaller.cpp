#include "setup/uninstaller.h"

#include "platform/files/files.h"
#include "platform/files/findfile.h"
#include "platform/files/pendingmoves.h"
#include "platform/registry/names.h"
#include "platform/registry/registry.h"
#include "setup/devicefinder.h"
#include "setup/fileoperation.h"
#include "setup/installer.h"
#include "setup/messages.h"
#include "setup/registerserveroperation.h"
#include "setup/registrykeys.h"

#include <vector>

namespace setup {

using namespace platform;

namespace {

// Where ASIO drivers register; it is left empty by the last one's unregistration.
constexpr const char* kAsioKey = "SOFTWARE\\ASIO";

// Up to the first kOemSearchBytes - 1 characters of a file, as text; empty when unreadable.
std::string leadingText(const std::string& path) {
    Handle file = createFile(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    // Filled with zeros and read one byte short of its size, so the text is terminated even after
    // a full read.
    std::vector<char> buffer(kOemSearchBytes, '\0');
    std::uint32_t read = 0;
    readFile(file, buffer.data(), kOemSearchBytes - 1, &read);
    closeHandle(file);
    // The search stops at the first NUL, as a search in a C string does.
    return std::string(buffer.data());
}

// Asks for the deletion at the next restart unless it has been asked for already (by an earlier
// uninstall since the last restart): true when it is on the list.
bool deleteAtRestart(const std::string& path) {
    auto pending = pendingMoves();
    if (!pending.isError())
        for (const auto& move : pending.value())
            if (move.to.empty() && registry::sameName(move.from, path))
                return true;
    return moveFileEx(path, "", MOVEFILE_DELAY_UNTIL_REBOOT);
}

} // namespace

Uninstaller::Uninstaller(MessageSink& sink, const std::string& modulePath, const PackageInfo& package)
    : m_context(sink, FolderWindows, kInstallFolderName, modulePath), m_package(&package) {}

InstalledPackages Uninstaller::CountInstalledPackages() const {
    InstalledPackages packages;
    packages.ownPresent = m_context.FileExists(m_context.PathOf(FolderInstall, m_package->asioDll));
    for (const auto& dll : familyDlls())
        if (m_context.FileExists(m_context.PathOf(FolderInstall, dll)))
            ++packages.count;
    return packages;
}

void Uninstaller::addInfDeletions(const std::string& infName) {
    m_context.Add(std::make_unique<FileOperation>(FolderInf, infName));
    // The last four characters are taken to be the extension: kzusbmm3.inf gives kzusbmm3.pnf.
    m_context.Add(std::make_unique<FileOperation>(FolderInf, infName.substr(0, infName.size() - 4) + ".pnf"));
    m_context.Add(
        std::make_unique<FileOperation>(FolderInf, std::string("Other\\") + kInstallFolderName + infName));
    // The copies Windows made of the INF when it installed devices from it.
    FindData found;
    Handle search = findFirstFile(m_context.PathOf(FolderInf, "oem*.inf"), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        std::string path = m_context.PathOf(FolderInf, found.fileName);
        // The name of an oem copy does not tell which INF it came from, so its text is searched.
        // The comparison is case-sensitive.
        if (leadingText(path).find(infName) == std::string::npos)
            continue;
        // Only queued here; the deletions wait for Run() in DoUninstall(), after the search has
        // ended.
        m_context.Add(std::make_unique<FileOperation>(FolderNone, path));
        m_context.Add(std::make_unique<FileOperation>(FolderNone, path.substr(0, path.size() - 4) + ".pnf"));
    } while (findNextFile(search, &found));
    findClose(search);
}

void Uninstaller::DoUninstall() {
    InstalledPackages packages = CountInstalledPackages();
    bool onlyOne = packages.onlyOne();
    for (const auto& name : m_package->driverFiles)
        if (onlyOne || name != kMmeAdapterDriver)
            m_context.Add(std::make_unique<FileOperation>(FolderDrivers, name));
    for (const auto& name : m_package->infFiles)
        if (onlyOne || name != kMmeAdapterInf)
            addInfDeletions(name);
    m_context.Add(std::make_unique<RegisterServerOperation>(FolderInstall, m_package->asioDll, true));
    m_context.Add(std::make_unique<FileOperation>(FolderInstall, m_package->asioDll));

    m_finished = m_context.Run();
    if (!m_finished) {
        // Everything is back as it was, so the entry that runs the uninstaller again stays too.
        m_context.Rollback();
        return;
    }
    // What follows cannot be undone and is done again by another uninstall: the entry stays
    // until the end.
    m_context.Commit();
    deleteKeyIfEmpty(kAsioKey);
    removeDevices(onlyOne);
    registry::Key uninstall = nullptr;
    if (registry::openKey(registry::HKEY_LOCAL_MACHINE, kUninstallKey, &uninstall) == registry::kSuccess) {
        registry::deleteKey(uninstall, uninstallKeyName(m_package->identity));
        registry::closeKey(uninstall);
    }
    if (onlyOne || packages.count == 0)
        scheduleOwnRemoval();
}

void Uninstaller::removeDevices(bool onlyOne) {
    RemovedDevices outcome;
    if (onlyOne) {
        m_context.SetStatus(kMsgRemovingMme);
        RemoveInterfaceDevices(kMmeAdapterInterfaceClass, outcome);
    }
    m_context.SetStatus(kMsgRemovingUsb);
    RemoveInterfaceDevices(m_package->interfaceClass1, outcome);
    if (m_package->interfaceClass2)
        RemoveInterfaceDevices(*m_package->interfaceClass2, outcome);
    if (outcome.removed)
        m_rebootNeeded = true;
}

void Uninstaller::scheduleOwnRemoval() {
    m_rebootNeeded = true;
    std::string program = m_context.PathOf(FolderInstall, m_context.programName()) + ".exe";
    if (deleteAtRestart(program))
        deleteAtRestart(m_context.folder(FolderInstall));
}

} // namespace setup
