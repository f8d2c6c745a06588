/*
 * Carries out a copy or a deletion so that it can be taken back, by keeping the old file under a
 * temporary name. Do resolves the paths and stores them in the members, from which Undo and the
 * destructor later work. m_targetPath has a different meaning in the two modes, so code that uses
 * it must first ask isDelete.
 */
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

} // namespace

FileOperation::FileOperation(std::uint32_t sourceKind, std::string sourceName, std::uint32_t targetKind,
                             std::string targetName)
    : m_sourceKind(sourceKind), m_sourceName(std::move(sourceName)), m_targetKind(targetKind),
      m_targetName(std::move(targetName)) {}

// After a deletion m_targetPath names the moved file, which can now go. After a copy it names the
// installed file, which must stay, so there only the backup is deleted.
FileOperation::~FileOperation() {
    if (isDelete() && !m_targetPath.empty())
        platform::deleteFile(m_targetPath);
    else if (!isDelete() && m_backupMade)
        platform::deleteFile(m_backupPath);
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
    // The checks come before anything is written, so a failure in one of them leaves the target as
    // it was.
    if (!context.FileExists(m_sourcePath))
        return fail(formatMessage(kErrNoSource, m_sourcePath));
    if (context.FileReadOnly(m_targetPath))
        return fail(formatMessage(kErrWriteProtected, m_targetPath));
    if (context.FileInUse(m_targetPath))
        return fail(formatMessage(kErrInUse, m_targetPath));
    // InstallContext::Run calls Do again on an operation that failed. The m_backupMade test keeps
    // the first backup then, as a second one could save a half-written target over the original.
    if (context.FileExists(m_targetPath) && !m_backupMade) {
        // Without a backup a rollback could not restore the old file, so the copy is not made.
        std::string backup;
        if (!context.TempName(backup))
            return fail(formatMessage(kErrCopy, m_targetPath, context.tempFolder()));
        if (!context.Copy(m_targetPath, backup)) {
            platform::deleteFile(backup);
            return fail(formatMessage(kErrCopy, m_targetPath, backup));
        }
        // The members are set only once the backup is complete, so Undo never restores from a
        // partial one.
        m_backupPath = backup;
        m_backupMade = true;
    }
    if (context.Copy(m_sourcePath, m_targetPath))
        return true;
    return fail(formatMessage(kErrCopy, m_sourcePath, m_targetPath));
}

bool FileOperation::remove(InstallContext& context) {
    context.SetStatus(formatMessage(kStatusDelete, m_sourceName));
    m_sourcePath = context.PathOf(m_sourceKind, m_sourceName);
    // An empty m_targetPath means that nothing was moved. Undo and the destructor rely on this,
    // also when the file to delete does not exist and the method returns early.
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
    if (!context.TempName(m_targetPath)) {
        m_targetPath.clear();
        return false;
    }
    std::string named = asNamed(m_sourcePath);
    // If the move fails, m_targetPath still holds the temporary name, and the destructor tries to
    // delete that file.
    if (context.Move(named, m_targetPath)) {
        m_sourcePath = named; // where Undo puts the file back
        return true;
    }
    context.ShowError(formatMessage(kErrDelete, m_sourcePath));
    return false;
}

void FileOperation::Undo(InstallContext& context) {
    if (isDelete()) {
        if (!m_targetPath.empty() && context.Move(m_targetPath, m_sourcePath))
            m_targetPath.clear(); // the file is back; the destructor must not delete its old name
        return;
    }
    // The new file is removed first. Where there was no file before the copy, this alone restores
    // the old state; otherwise the backup moves into its place.
    platform::deleteFile(m_targetPath);
    if (m_backupMade)
        context.Move(m_backupPath, m_targetPath);
    m_targetPath.clear();
    m_sourcePath.clear();
    m_backupPath.clear();
    m_backupMade = false;
}

} // namespace setup
