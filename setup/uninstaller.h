#pragma once

// The uninstaller's work behind the uninstall dialog (DoUninstall on the worker thread): the
// package's INF files with their precompiled forms and the copies Windows made of them, its kernel
// driver files, the ASIO driver (unregistered first), the devices of its interface classes with
// their class keys, and the uninstall entry. Files the family's packages share go only with the
// last package in the installation folder, and only then are the program file and the folder
// deleted at the next restart. A failed list is rolled back and the uninstall entry kept, so the
// package can still be uninstalled once whatever stopped it is gone.
//
// Threads: DoUninstall on the worker thread; the dialog reads the flags after the worker has ended.
// Ownership: the sink belongs to the dialog and outlives the uninstaller.

#include "setup/installcontext.h"
#include "setup/packageinfo.h"

#include <string>

namespace setup {

// How much of the INF folder's oem copies is searched for the package's INF name.
inline constexpr std::uint32_t kOemSearchBytes = 20000;

struct InstalledPackages {
    std::size_t count = 0;   // family DLLs in the installation folder
    bool ownPresent = false; // this package's among them
    bool onlyOne() const { return count == 1 && ownPresent; }
};

class Uninstaller {
public:
    // The package is the built-in one; tests may name another row of the table.
    Uninstaller(MessageSink& sink, const std::string& modulePath,
                const PackageInfo& package = *LookupPackage());

    InstalledPackages CountInstalledPackages() const;
    void DoUninstall();

    const PackageInfo& package() const { return *m_package; }
    InstallContext& context() { return m_context; }
    bool finished() const { return m_finished; }
    bool rebootNeeded() const { return m_rebootNeeded; }

private:
    void addInfDeletions(const std::string& infName);
    void removeDevices(bool onlyOne);
    void scheduleOwnRemoval();

    InstallContext m_context;
    const PackageInfo* m_package;
    bool m_finished = false;
    bool m_rebootNeeded = false;
};

} // namespace setup
