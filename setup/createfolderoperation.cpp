#include "setup/createfolderoperation.h"

#include "platform/files/files.h"
#include "setup/messages.h"

namespace setup {

CreateFolderOperation::CreateFolderOperation(std::uint32_t kind, std::string name, bool mayExist)
    : m_kind(kind), m_name(std::move(name)), m_mayExist(mayExist) {}

namespace {

bool isFolder(const std::string& path) {
    std::uint32_t attributes = platform::getFileAttributes(path);
    return attributes != platform::INVALID_FILE_ATTRIBUTES &&
           (attributes & platform::FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

std::unique_ptr<CreateFolderOperation>
CreateFolderOperation::fromJournal(const std::vector<JournalRecord>& records) {
    auto op = std::make_unique<CreateFolderOperation>(FolderNone, "", true);
    for (const auto& record : records) {
        if (std::string path = record.get("path"); !path.empty()) {
            op->m_path = path;
            op->m_created = true; // it was about to be made, so it was not there
        }
    }
    return op;
}

bool CreateFolderOperation::Do(InstallContext& context) {
    m_path = m_kind <= FolderNone + 1 ? m_name : context.PathOf(m_kind, m_name);
    if (!isFolder(m_path) && !context.Note({"note", -1, {{"path", m_path}}}))
        return false;
    if (platform::createDirectory(m_path)) {
        m_created = true;
        return true;
    }
    if (!isFolder(m_path)) {
        context.ShowError(formatMessage(kErrCreateFolder, m_path));
        return false;
    }
    if (!m_mayExist) {
        context.ShowError(formatMessage(kErrFolderExists, m_path));
        return false;
    }
    return true;
}

void CreateFolderOperation::Undo(InstallContext& /*context*/) {
    // The flag stays set when the removal fails, as the folder is then still there.
    if (m_created && platform::removeDirectory(m_path))
        m_created = false;
}

} // namespace setup
