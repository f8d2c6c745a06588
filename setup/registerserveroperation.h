#pragma once

// Registers (or unregisters) a COM server DLL through the system's registration program,
// "<system folder>\Regsvr32.exe [/u] /s <DLL>". Undo runs the opposite registration.
//
// The program is waited for (at most kRegistrationTimeoutMs) and its exit status read, so a
// registration that fails is reported and rolled back rather than taken for success, and an undo
// never races the registration it takes back. Unregistering a DLL that is not there has nothing to
// do and succeeds without the program (a second uninstall finds the DLL gone).

#include "setup/installoperation.h"

#include <string>

namespace setup {

inline constexpr std::uint32_t kRegistrationTimeoutMs = 60000;

class RegisterServerOperation final : public InstallOperation {
public:
    RegisterServerOperation(std::uint32_t kind, std::string dllName, bool unregister);

    bool Do(InstallContext& context) override;
    void Undo(InstallContext& context) override;

private:
    std::string commandLine(bool unregister) const;

    std::uint32_t m_kind;
    std::string m_dllName;
    bool m_unregister;
    std::string m_program;
    std::string m_dllPath;
    bool m_ran = false; // the program did the work that Undo takes back
};

// Runs a command line and waits for it; true when it started and ended with status 0.
bool runToSuccess(const std::string& commandLine, std::uint32_t timeoutMs);

} // namespace setup
