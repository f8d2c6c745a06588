#include "setup/installcontext.h"

#include "platform/devices/deviceio.h"
#include "platform/files/files.h"
#include "platform/kernel/processidentity.h"
#include "setup/installoperation.h"
#include "setup/messages.h"

namespace setup {

namespace {

// Paths are joined with an added backslash, so a trailing one would be doubled. "C:\" becomes "C:"
// here.
std::string withoutTrailingBackslash(std::string path) {
    path = trimBlanks(path);
    while (!path.empty() && (path.back() == '\\' || path.back() == '/'))
        path.pop_back();
    return path;
}

// The module path up to its last backslash, and the name after it without its extension.
std::string folderOf(const std::string& modulePath) {
    auto slash = modulePath.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : modulePath.substr(0, slash);
}

// "C:\Kit\setup.exe" gives "setup"; only the last extension goes, so "a.b.exe" gives "a.b".
std::string programNameOf(const std::string& modulePath) {
    auto slash = modulePath.find_last_of("\\/");
    std::string name = slash == std::string::npos ? modulePath : modulePath.substr(slash + 1);
    auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Opens the file merely to see whether that works. OPEN_EXISTING keeps the test from creating a
// file.
bool opens(const std::string& path, std::uint32_t access, std::uint32_t share) {
    platform::Handle file =
        platform::createFile(path, access, share, platform::OPEN_EXISTING, platform::FILE_ATTRIBUTE_NORMAL);
    if (file == platform::INVALID_HANDLE_VALUE)
        return false;
    platform::closeHandle(file);
    return true;
}

} // namespace

InstallContext::InstallContext(MessageSink& sink, FolderKind installParent,
                               const std::string& installFolderName, const std::string& modulePath)
    : m_sink(sink), m_programName(programNameOf(modulePath)) {
    std::string windows = withoutTrailingBackslash(platform::getWindowsDirectory());
    m_folders[FolderWindows] = windows;
    m_folders[FolderSystem] = withoutTrailingBackslash(platform::getSystemDirectory());
    m_folders[FolderSource] = withoutTrailingBackslash(folderOf(modulePath));
    m_folders[FolderInf] = windows + "\\inf";
    m_folders[FolderDrivers] = windows + "\\System32\\Drivers";
    // This comes after the other folders because installParent picks one of them. An empty folder
    // name leaves only the added backslash, which is trimmed, so the parent itself becomes the
    // install folder.
    m_folders[FolderInstall] =
        withoutTrailingBackslash(m_folders[installParent] + "\\" + trimBlanks(installFolderName));
    m_tempFolder = withoutTrailingBackslash(platform::getTempPath());
}

InstallContext::~InstallContext() {
    Commit();
    // In list order: each operation removes what is left of its backups; the journal goes last.
    for (auto& operation : m_operations)
        operation.reset();
    if (m_journal)
        m_journal->remove();
}

std::string InstallContext::PathOf(std::uint32_t kind, const std::string& name) const {
    // Kinds 0 and 1 and those out of range have no folder, so the name must already be a usable
    // path.
    if (kind <= 1 || kind >= m_folders.size())
        return name;
    return m_folders[kind] + "\\" + name;
}

const std::string& InstallContext::folder(std::uint32_t kind) const {
    // The function returns a reference, so the empty result needs an object that outlives the
    // call.
    static const std::string none;
    return kind <= 1 || kind >= m_folders.size() ? none : m_folders[kind];
}

bool InstallContext::Add(std::unique_ptr<InstallOperation> operation) {
    if (!operation)
        return false;
    if (operation->place < 0)
        operation->place = static_cast<int>(m_operations.size());
    m_operations.push_back(std::move(operation));
    return true;
}

bool InstallContext::journal(const JournalRecord& record) {
    if (!m_journal) {
        m_journal = Journal::create(m_tempFolder);
        platform::ProcessIdentity self = platform::currentProcess();
        if (m_journal && !m_journal->append({"setup",
                                             -1,
                                             {{"owner", std::to_string(self.id)},
                                              {"started", std::to_string(self.started)},
                                              {"folder", m_folders[FolderInstall]}}})) {
            m_journal->remove();
            m_journal.reset();
        }
    }
    if (m_journal && m_journal->append(record))
        return true;
    ShowError(formatMessage(kErrJournal, m_journal ? m_journal->path() : m_tempFolder));
    return false;
}

bool InstallContext::Note(JournalRecord record) {
    if (record.verb.empty())
        record.verb = "note";
    record.operation = m_current;
    return journal(record);
}

bool InstallContext::Run() {
    for (auto& operation : m_operations) {
        if (operation->done)
            continue;
        m_current = operation->place;
        if (!journal({"begin", m_current, {{"kind", operation->kind()}}})) {
            m_current = -1;
            return false;
        }
        operation->done = operation->Do(*this);
        m_journal->append({operation->done ? "done" : "failed", m_current, {}});
        m_current = -1;
        if (!operation->done)
            return false;
    }
    return true;
}

void InstallContext::Rollback() {
    for (auto it = m_operations.rbegin(); it != m_operations.rend(); ++it) {
        if (!(*it)->done)
            continue;
        m_current = (*it)->place;
        (*it)->Undo(*this);
        (*it)->done = false;
        if (m_journal)
            m_journal->append({"undone", m_current, {}});
    }
    m_current = -1;
}

void InstallContext::Commit() {
    if (m_journal && !m_committed)
        m_journal->append({"commit", -1, {}});
    m_committed = true;
}

void InstallContext::AdoptJournal(std::unique_ptr<Journal> journal) {
    m_journal = std::move(journal);
}

void InstallContext::SetStatus(const std::string& text) {
    m_sink.setStatus(text);
}

void InstallContext::ShowError(const std::string& text) {
    // The previous value is kept and put back, so a message shown while the sink is already paused
    // does not end that pause.
    bool was = m_sink.paused.exchange(true);
    m_sink.showMessage(text, platform::mb::kOk | platform::mb::kIconWarning);
    m_sink.paused.store(was);
}

bool InstallContext::FileExists(const std::string& path) const {
    return opens(path, platform::GENERIC_READ, platform::FILE_SHARE_READ);
}

bool InstallContext::FileReadOnly(const std::string& path) const {
    if (!FileExists(path))
        return false;
    std::uint32_t attributes = platform::getFileAttributes(path);
    return attributes != platform::INVALID_FILE_ATTRIBUTES &&
           (attributes & platform::FILE_ATTRIBUTE_READONLY);
}

bool InstallContext::FileInUse(const std::string& path) const {
    // Share mode 0 asks for sole access, which fails while another handle to the file is open. A
    // read-only file fails the write access as well, which is why FileOperation asks FileReadOnly
    // first.
    return FileExists(path) && !opens(path, platform::GENERIC_WRITE, 0);
}

bool InstallContext::TempName(std::string& name) const {
    // With 0 as the number the system picks a free name and creates an empty file under it, so the
    // name is taken from then on. Callers have to delete or replace that file.
    return platform::getTempFileName(m_tempFolder, "~kz", 0, name) != 0;
}

bool InstallContext::ReserveTempName(const std::string& field, std::string& name) {
    static std::atomic<std::uint32_t> counter{platform::currentProcess().id * 7919u + 1};
    for (std::uint32_t tries = 0; tries < 0x10000; ++tries) {
        std::uint32_t number = counter.fetch_add(1) & 0xFFFF;
        std::string candidate;
        if (number == 0 || !platform::getTempFileName(m_tempFolder, "~kz", number, candidate) ||
            platform::getFileAttributes(candidate) != platform::INVALID_FILE_ATTRIBUTES)
            continue;
        if (!Note({"note", m_current, {{field, candidate}}}))
            return false;
        platform::Handle file = platform::createFile(candidate, platform::GENERIC_WRITE, 0,
                                                     platform::CREATE_NEW, platform::FILE_ATTRIBUTE_NORMAL);
        if (file == platform::INVALID_HANDLE_VALUE)
            continue; // taken meanwhile
        platform::closeHandle(file);
        name = candidate;
        return true;
    }
    return false;
}

bool InstallContext::Copy(const std::string& source, const std::string& target) const {
    bool copied = platform::copyFile(source, target, false);
    // A copy takes over the source's attributes. Resetting them removes a read-only mark that
    // would block a later overwrite or deletion.
    if (copied)
        platform::setFileAttributes(target, platform::FILE_ATTRIBUTE_NORMAL);
    return copied;
}

bool InstallContext::Move(const std::string& source, const std::string& target) const {
    // Moving does not replace an existing file, and a name from TempName already has one, so the
    // target is deleted first. If that fails, the source stays where it is.
    if (platform::getFileAttributes(target) != platform::INVALID_FILE_ATTRIBUTES &&
        !platform::deleteFile(target))
        return false;
    bool moved = platform::moveFile(source, target);
    if (moved)
        platform::setFileAttributes(target, platform::FILE_ATTRIBUTE_NORMAL);
    return moved;
}

} // namespace setup
