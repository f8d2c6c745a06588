#pragma once

// The setup program's application object: a program that spends its life in one modal dialog.
// InitInstance takes back the work of an interrupted Setup, reads the command line, runs the setup
// or the uninstall dialog (with the script, if any, playing into it) and returns false, so that the
// program ends through ExitInstance, whose result is the exit status (main.cpp); a restart the user
// asked for is requested once the dialog has closed.
//
// Threads: the program's main thread; the dialogs' workers are theirs.

#include "framework/application.h"

namespace setup {

class CSetupApp final : public fw::CApplication {
public:
    CSetupApp();

    bool InitInstance() override;
    int ExitInstance() override { return m_exitCode; }

private:
    int m_exitCode = 1;
};

} // namespace setup
