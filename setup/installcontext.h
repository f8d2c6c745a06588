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
// Threads: the list is filled and run on the setup's worker thread while the dialog's thread keeps
// handling messages; nothing else touches it meanwhile. The sink is called from the worker thread.
// Ownership: the context owns its operations; the sink belongs to the dialog and outlives the
// context.

#include "platform/messagebox/messagebox.h"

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
    // True when every operation has succeeded; stops at the first that fails.
    bool Run();
    // Undoes the completed operations, last first.
    void Rollback();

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
};

} // namespace setup
