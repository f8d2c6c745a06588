#pragma once

// Registers (or unregisters) a COM server DLL through the system's registration program,
// "<system folder>\Regsvr32.exe [/u] /s <DLL>".
//
// A registration is what the server writes into the registry, below HKCR\CLSID and, for an ASIO
// driver, HKLM\SOFTWARE\ASIO. Before the program starts, those trees are read and the snapshot
// journalled; Undo puts back what the program changed there, as it was. So an undo gives back
// whatever registration and settings there were before (running the opposite registration would
// delete them), and a program that changed the registry and then reported failure has its
// changes taken back before the failure is reported.
//
// The program is waited for (at most kRegistrationTimeoutMs, then ended) and its exit status read,
// so a registration that fails is reported and rolled back rather than taken for success. Its
// process is journalled as soon as it runs, so that an undo after Setup was killed waits for the
// program to end before it puts anything back. Unregistering a DLL that is not there has nothing
// to do and succeeds without the program (a second uninstall finds the DLL gone).

#include "platform/kernel/processidentity.h"
#include "setup/installoperation.h"
#include "setup/registrysnapshot.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace setup {

inline constexpr std::uint32_t kRegistrationTimeoutMs = 60000;

class RegisterServerOperation final : public InstallOperation {
public:
    RegisterServerOperation(std::uint32_t kind, std::string dllName, bool unregister);

    bool Do(InstallContext& context) override;
    void Undo(InstallContext& context) override;
    std::string kind() const override { return "register"; }
    static std::unique_ptr<RegisterServerOperation> fromJournal(const std::vector<JournalRecord>& records);

private:
    std::string commandLine() const;
    // Starts the program, journals its process and waits for it; true when it ended with status 0.
    bool runProgram(InstallContext& context, const std::string& command);
    void forget();

    std::uint32_t m_kind;
    std::string m_dllName;
    bool m_unregister;
    std::string m_program;
    std::string m_dllPath;
    RegistrySnapshot m_before;           // empty: nothing to put back
    std::set<std::string> m_changed;     // what the program changed, once it has ended
    bool m_changedKnown = false;         // else everything that differs is put back
    platform::ProcessIdentity m_process; // the registration program, while it may still run
};

} // namespace setup
