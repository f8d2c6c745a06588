#pragma once

// The installer's work behind the setup dialog: reading the package's INF files before anything
// changes, and the installation itself on the worker thread (DoInstall): removing devices a
// driver of the package already serves (after asking), copying the INF and driver files, the ASIO
// driver and the program itself, registering the ASIO driver, having Windows rebuild its driver
// lists, and recording the uninstall entry. All but the removal of devices is one operation list,
// so a failure rolls back everything the list did, and a Setup killed on the way leaves a journal
// whose work the next start of Setup takes back (recovery.h).
//
// Threads: Initialise on the dialog's thread; DoInstall on the worker thread (InstallThread), the
// dialog's thread reading the flags only after the worker has ended, except the error flag (the
// sink's pause flag), which the progress animation reads while the worker runs.
// Ownership: the sink belongs to the dialog and outlives the installer.

#include "setup/devicefinder.h"
#include "setup/infinfo.h"
#include "setup/installcontext.h"
#include "setup/packageinfo.h"

#include <memory>
#include <string>
#include <vector>

namespace setup {

inline constexpr const char* kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// "Kelvarinwerk" followed by the identity.
std::string uninstallKeyName(const std::string& identity);

class Installer {
public:
    // `modulePath`: the running program's Windows path (its folder holds the package). The
    // package is the built-in one; tests may name another row of the table.
    Installer(MessageSink& sink, const std::string& modulePath,
              const PackageInfo& package = *LookupPackage());

    // The first steps of the dialog: the installation folder's operation and the INF files read.
    // False when the dialog has been ended (an INF file could not be read).
    bool Initialise();
    void DoInstall();

    bool ReadInf(InfInfo& info);
    bool RemoveExistingDevices(InfInfo& info);

    const PackageInfo& package() const { return *m_package; }
    InstallContext& context() { return m_context; }
    const std::vector<InfInfo>& infs() const { return m_infs; }

    bool error() const { return m_sink.paused.load(); }
    bool finished() const { return m_finished; }
    bool rebootNeeded() const { return m_rebootNeeded; }

private:
    void fail(int dialogResult);
    // Writes "DisplayName" and "UninstallString" under the uninstall key.
    std::unique_ptr<InstallOperation> uninstallEntry() const;

    MessageSink& m_sink;
    InstallContext m_context;
    const PackageInfo* m_package;
    std::vector<InfInfo> m_infs;
    bool m_removalAgreed = false;
    bool m_rebootNeeded = false;
    bool m_finished = false;
};

// Asks Windows to restart: on the NT family with the shutdown privilege enabled, at once, without
// forcing programs closed; on the 95 family through ExitWindowsEx. False when refused, and on any
// other system.
bool RebootSystem();

} // namespace setup
