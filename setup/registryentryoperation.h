#pragma once

// Writes string values (REG_SZ, stored with their terminating NUL) into one key of
// HKEY_LOCAL_MACHINE, opening or creating it; the installer's uninstall entry. A key that can be
// neither opened nor created is passed over silently, so Do always succeeds. The key's tree is
// journalled first, and Undo puts it back as it was, removing the keys above it that were made for
// it.

#include "setup/installoperation.h"
#include "setup/registrysnapshot.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace setup {

class RegistryEntryOperation final : public InstallOperation {
public:
    // `status` is shown when it runs.
    RegistryEntryOperation(std::string key, std::vector<std::pair<std::string, std::string>> values,
                           std::string status);

    bool Do(InstallContext& context) override;
    void Undo(InstallContext& context) override;
    std::string kind() const override { return "registry"; }
    static std::unique_ptr<RegistryEntryOperation> fromJournal(const std::vector<JournalRecord>& records);

private:
    std::string m_key;
    std::vector<std::pair<std::string, std::string>> m_values;
    std::string m_status;
    RegistrySnapshot m_before;
};

} // namespace setup
