#pragma once

// Creates one folder; Undo removes it again if this operation made it. With `mayExist` a folder
// that is there already counts as success and is left alone. The journal learns of a folder
// before it is made.

#include "setup/installoperation.h"

#include <memory>
#include <string>
#include <vector>

namespace setup {

class CreateFolderOperation final : public InstallOperation {
public:
    CreateFolderOperation(std::uint32_t kind, std::string name, bool mayExist);

    bool Do(InstallContext& context) override;
    void Undo(InstallContext& context) override;
    std::string kind() const override { return "folder"; }
    static std::unique_ptr<CreateFolderOperation> fromJournal(const std::vector<JournalRecord>& records);

private:
    std::uint32_t m_kind;
    std::string m_name;
    std::string m_path;
    bool m_mayExist;
    bool m_created = false;
};

} // namespace setup
