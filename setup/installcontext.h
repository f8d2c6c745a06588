#pragma once

// The context of one setup or uninstall dialog: the folders the program works in, the ordered list
// of undoable operations (installoperation.h), and the dialog's status line and error box.
//
// Operations are added first and run afterwards in the order added; a run stops at the first
// operation that fails, and the caller may then roll back every operation that completed, last
// first. Files an operation replaces or deletes are kept as backups in the temporary folder until
// the context is discarded, which destroys the operations in list order; each removes what is left
// of its backups.
//
// While the list runs, a journal in the temporary folder (journal.h) records each operation before
// it runs, what it is about to change, and when it is done or undone; `Commit` marks the work
// final. A Setup started after one that was killed finds the journal and undoes what it records
// unless it was marked final (recovery.h). Discarding the context makes the work final and
// deletes the journal after the backups.
//
// Threads: the list is filled and run on the setup's worker thread while the dialog's thread keeps
// handling messages; nothing else touches it meanwhile. The sink is called from the worker thread.
// Ownership: the context owns its operations; the sink belongs to the dialog and outlives the
// context.

#include "platform/messagebox/messagebox.h"
#include "setup/journal.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace setup {

// Folder kinds, as the operations store them.
enum FolderKind : std::uint32_t {
    FolderNone = 0, // the name is a full path already (1 means the same)
    FolderWindows = 2,
    FolderSystem = 3,
    FolderSource = 4,  // the folder of the running setup program
    FolderInstall = 5, // the Windows folder + "\" + the installation folder's name
    FolderInf = 6,     // the Windows folder + "\inf"
    FolderDrivers = 7, // the Windows folder + "\System32\Drivers"
};

// The dialog's side of the context: its status line, its message boxes and its pause flag, which
// stops the progress animation while an error box is open (and, in the setup dialog, after an
// error).
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void setStatus(const std::string& text) = 0;
    // A message box without owner window, with the setup's caption.
    virtual platform::MessageBoxAnswer showMessage(const std::string& text, std::uint32_t flags) = 0;
    // Ends the dialog with that result; the dialog closes once its thread gets to it.
    virtual void endDialog(int result) = 0;

    std::atomic<bool> paused{false};
};

class InstallOperation;

class InstallContext {
public:
    // `installParent` is the kind the installation folder lies in (always FolderWindows);
    // `modulePath` is the running setup program's Windows path, whose folder is FolderSource.
    InstallContext(MessageSink& sink, FolderKind installParent, const std::string& installFolderName,
                   const std::string& modulePath);
    ~InstallContext();
    InstallContext(const InstallContext&) = delete;
    InstallContext& operator=(const InstallContext&) = delete;

    // The folder of the kind, a backslash and the name; for FolderNone the name itself.
    std::string PathOf(std::uint32_t kind, const std::string& name) const;
    const std::string& folder(std::uint32_t kind) const;
    const std::string& tempFolder() const { return m_tempFolder; }
    // The running program's name without folder and extension ("Setup").
    const std::string& programName() const { return m_programName; }

    // Appends; an absent operation is ignored and reported as false.
    bool Add(std::unique_ptr<InstallOperation> operation);
    // True when every operation has succeeded; stops at the first that fails, and at one whose
    // start cannot be journalled (with an error naming the journal).
    bool Run();
    // Undoes the completed operations, last first.
    void Rollback();
    // Marks the work of the list final: from here on a restart after a kill keeps it.
    void Commit();

    // For the operation now running (or being undone): journals the record before the change it
    // describes is made. False, after an error naming the journal, when it cannot be written; the
    // change must then not be made.
    bool Note(JournalRecord record);
    // Notes `field` = a new name in the temporary folder with the prefix "~kz", then makes the file
    // there, empty; false when no name can be had or noted.
    bool ReserveTempName(const std::string& field, std::string& name);
    // Recovery: the journal of a killed program, whose operations are added with their places.
    void AdoptJournal(std::unique_ptr<Journal> journal);

    void SetStatus(const std::string& text);
    // A warning box with an OK button; the pause flag is set while it is open.
    void ShowError(const std::string& text);
    MessageSink& sink() { return m_sink; }

    // File tests: can be opened for reading with read sharing; that, with the read-only attribute;
    // that, but cannot be opened for writing without sharing.
    bool FileExists(const std::string& path) const;
    bool FileReadOnly(const std::string& path) const;
    bool FileInUse(const std::string& path) const;
    // A new empty file in the temporary folder with the prefix "~kz"; false when none can be made.
    bool TempName(std::string& name) const;
    // The system's copy, overwriting allowed, then the target's attributes set to normal.
    bool Copy(const std::string& source, const std::string& target) const;
    // Deletes an existing target first, moves, and sets the target's attributes to normal.
    bool Move(const std::string& source, const std::string& target) const;

private:
    MessageSink& m_sink;
    std::array<std::string, 8> m_folders;
    std::string m_tempFolder; // for backups
    std::string m_programName;
    std::vector<std::unique_ptr<InstallOperation>> m_operations;
    std::unique_ptr<Journal> m_journal;
    bool m_committed = false;
    int m_current = -1; // the place of the operation running or being undone

    bool journal(const JournalRecord& record);
};

} // namespace setup
