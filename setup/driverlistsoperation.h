#pragma once

// Has Windows build its class-driver lists, which makes it search its INF files and precompile
// those it has no current precompiled form of; `RebuildDriverDatabase` succeeds when the build did.
// The operation itself always succeeds: a failed build only leaves the restart unasked for. The
// journal learns which precompiled files were there first, and Undo deletes the ones the build
// made.

#include "setup/installoperation.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace setup {

bool RebuildDriverDatabase();

class DriverListsOperation final : public InstallOperation {
public:
    // `status` is shown when it runs.
    explicit DriverListsOperation(std::string status) : m_status(std::move(status)) {}

    bool Do(InstallContext& context) override;
    void Undo(InstallContext& context) override;
    std::string kind() const override { return "driverlists"; }
    static std::unique_ptr<DriverListsOperation> fromJournal(const std::vector<JournalRecord>& records);

    bool built() const { return m_built; }

private:
    std::string m_status;
    std::string m_folder;             // the INF folder, once noted
    std::set<std::string> m_existing; // the precompiled files there before, by name
    bool m_built = false;
};

} // namespace setup
