#pragma once

// Copies one file, or (with target kind 0) deletes one. A copy over an existing file first backs
// the old one up into the temporary folder; a deletion moves the file there. Undo puts things
// back; the destructor deletes what remains in the temporary folder, which makes a completed run
// final.
//
// The journal learns the paths, whether the target was there and each backup's name before the
// backup is made, so that an undo after a kill at any point puts back what was there.

#include "setup/installoperation.h"

#include <memory>
#include <string>
#include <vector>

namespace setup {

class FileOperation final : public InstallOperation {
public:
    FileOperation(std::uint32_t sourceKind, std::string sourceName, std::uint32_t targetKind = 0,
                  std::string targetName = {});
    ~FileOperation() override;

    bool Do(InstallContext& context) override;
    void Undo(InstallContext& context) override;
    std::string kind() const override { return isDelete() ? "delete" : "copy"; }
    // The operation as the records of its last run left it, ready to be undone.
    static std::unique_ptr<FileOperation> fromJournal(bool deletion,
                                                      const std::vector<JournalRecord>& records);

private:
    bool isDelete() const { return m_targetKind == 0; }
    bool copy(InstallContext& context);
    bool backUpTarget(InstallContext& context);
    bool remove(InstallContext& context);

    std::uint32_t m_sourceKind;
    std::string m_sourceName;
    std::uint32_t m_targetKind;
    std::string m_targetName;
    std::string m_sourcePath;
    std::string m_targetPath;     // copy: the resolved target; delete: where the file was moved
    bool m_targetExisted = false; // copy: the target was there before
    bool m_backupMade = false;
    std::string m_backupPath; // copy: the backup, once its name is noted
};

} // namespace setup
