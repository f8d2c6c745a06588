/*
 * Makes a folder in Do and remembers in m_created whether it was new, which is what lets Undo
 * leave a folder alone that was there before.
 */
#include "setup/createfolderoperation.h"

#include "platform/files/files.h"
#include "setup/messages.h"

namespace setup {

CreateFolderOperation::CreateFolderOperation(std::uint32_t kind, std::string name, bool mayExist)
    : m_kind(kind), m_name(std::move(name)), m_mayExist(mayExist) {}

bool CreateFolderOperation::Do(InstallContext& context) {
    m_path = m_kind <= FolderNone + 1 ? m_name : context.PathOf(m_kind, m_name);
    if (platform::createDirectory(m_path)) {
        m_created = true;
        return true;
    }
    std::uint32_t attributes = platform::getFileAttributes(m_path);
    // A failed creation does not tell why, so the attributes decide. A plain file of that name
    // does not count as an existing folder and leads to the creation error.
    bool exists =
        attributes != platform::INVALID_FILE_ATTRIBUTES && (attributes & platform::FILE_ATTRIBUTE_DIRECTORY);
    if (!exists) {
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
