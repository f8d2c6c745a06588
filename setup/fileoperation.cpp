#include "setup/fileoperation.h"

#include "platform/files/files.h"
#include "platform/files/findfile.h"
#include "setup/messages.h"

namespace setup {

namespace {

// The path with its last component as the file's own name, in its own letter case, so that a
// file moved away and back keeps its name exactly.
std::string asNamed(const std::string& path) {
    // The directory entry supplies the spelling: for "C:\A\FOO.SYS" stored as "Foo.sys" the result
    // is "C:\A\Foo.sys". If nothing is found, the path comes back unchanged.
    platform::FindData found;
    platform::Handle search = platform::findFirstFile(path, &found);
    if (search == platform::INVALID_HANDLE_VALUE)
        return path;
    platform::findClose(search);
    auto slash = path.find_last_of("\\/");
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + found.fileName;
}

bool present(const std::string& path) {
    return !path.empty() && platform::getFileAttributes(path) != platform::INVALID_FILE_ATTRIBUTES;
}

} // namespace

FileOperation::FileOperation(std::uint32_t sourceKind, std::string sourceName, std::uint32_t targetKind,
                             std::string targetName)
    : m_sourceKind(sourceKind), m_sourceName(std::move(sourceName)), m_targetKind(targetKind),
      m_targetName(std::move(targetName)) {}

FileOperation::~FileOperation() {
    if (isDelete() && !m_targetPath.empty())
        platform::deleteFile(m_targetPath);
    else if (!isDelete() && !m_backupPath.empty())
        platform::deleteFile(m_backupPath);
}

std::unique_ptr<FileOperation> FileOperation::fromJournal(bool deletion,
                                                          const std::vector<JournalRecord>& records) {
    // Kind 1 is a copy's "full path" kind; 0 would make it a deletion.
    auto op = std::make_unique<FileOperation>(FolderNone, "", deletion ? 0 : 1, "");
    for (const auto& record : records) {
        for (const auto& [name, value] : record.fields) {
            if (name == "source" || name == "path")
                op->m_sourcePath = value;
            else if (name == "target")
                op->m_targetPath = value;
            else if (name == "existed")
                op->m_targetExisted = value == "1";
            else if (name == "backup" && deletion)
                op->m_targetPath = value;
            else if (name == "backup")
                op->m_backupPath = value;
            else if (name == "backed-up")
                op->m_backupMade = true;
        }
    }
    return op;
}

bool FileOperation::Do(InstallContext& context) {
    return isDelete() ? remove(context) : copy(context);
}

bool FileOperation::copy(InstallContext& context) {
    context.SetStatus(formatMessage(kStatusCopy, m_sourceName));
    m_sourcePath = context.PathOf(m_sourceKind, m_sourceName);
    m_targetPath = context.PathOf(m_targetKind, m_targetName);
    auto fail = [&](const std::string& text) {
        context.ShowError(text);
        return false;
    };
    if (!context.FileExists(m_sourcePath))
        return fail(formatMessage(kErrNoSource, m_sourcePath));
    if (context.FileReadOnly(m_targetPath))
        return fail(formatMessage(kErrWriteProtected, m_targetPath));
    if (context.FileInUse(m_targetPath))
        return fail(formatMessage(kErrInUse, m_targetPath));
    if (!m_backupMade)
        m_targetExisted = present(m_targetPath); // even one that cannot be read is not the copy's to delete
    JournalRecord note{
        "note",
        -1,
        {{"source", m_sourcePath}, {"target", m_targetPath}, {"existed", m_targetExisted ? "1" : "0"}}};
    if (m_backupMade) // by an earlier run of the list, whose records the journal's reader passes over
        note.add("backup", m_backupPath).add("backed-up", "1");
    if (!context.Note(note))
        return false;
    // Without a backup a rollback could not restore the old file, so the copy is not made.
    if (context.FileExists(m_targetPath) && !m_backupMade && !backUpTarget(context))
        return false;
    if (context.Copy(m_sourcePath, m_targetPath))
        return true;
    return fail(formatMessage(kErrCopy, m_sourcePath, m_targetPath));
}

bool FileOperation::backUpTarget(InstallContext& context) {
    std::string backup;
    if (!context.ReserveTempName("backup", backup)) {
        context.ShowError(formatMessage(kErrCopy, m_targetPath, context.tempFolder()));
        return false;
    }
    m_backupPath = backup;
    if (!context.Copy(m_targetPath, backup)) {
        context.ShowError(formatMessage(kErrCopy, m_targetPath, backup));
        return false; // the destructor deletes what was made of the backup
    }
    if (!context.Note({"note", -1, {{"backed-up", "1"}}}))
        return false;
    m_backupMade = true;
    return true;
}

bool FileOperation::remove(InstallContext& context) {
    context.SetStatus(formatMessage(kStatusDelete, m_sourceName));
    m_sourcePath = context.PathOf(m_sourceKind, m_sourceName);
    if (!m_targetPath.empty())
        platform::deleteFile(m_targetPath); // the name an earlier run reserved
    m_targetPath.clear();
    if (!context.FileExists(m_sourcePath))
        return true; // nothing to delete
    if (context.FileReadOnly(m_sourcePath)) {
        context.ShowError(formatMessage(kErrWriteProtected, m_sourcePath));
        return false;
    }
    if (context.FileInUse(m_sourcePath)) {
        context.ShowError(formatMessage(kErrInUse, m_sourcePath));
        return false;
    }
    std::string named = asNamed(m_sourcePath);
    if (!context.Note({"note", -1, {{"path", named}}}) || !context.ReserveTempName("backup", m_targetPath)) {
        m_targetPath.clear();
        return false;
    }
    if (context.Move(named, m_targetPath)) {
        m_sourcePath = named; // where Undo puts the file back
        return true;
    }
    context.ShowError(formatMessage(kErrDelete, m_sourcePath));
    return false;
}

void FileOperation::Undo(InstallContext& context) {
    if (isDelete()) {
        // Until the file has been moved its place holds it and the backup is only reserved.
        if (present(m_targetPath) && !present(m_sourcePath) && context.Move(m_targetPath, m_sourcePath))
            m_targetPath.clear(); // the file is back; the destructor must not delete its old name
        return;
    }
    if (m_backupMade) {
        // A backup that cannot be moved back stays where it is rather than be lost.
        if (present(m_backupPath))
            context.Move(m_backupPath, m_targetPath);
        m_backupPath.clear();
    } else if (!m_targetExisted && !m_targetPath.empty()) {
        platform::deleteFile(m_targetPath);
    }
    m_targetPath.clear();
    m_sourcePath.clear();
    m_backupMade = false;
}

} // namespace setup
