#pragma once

// The uninstall dialog (resource 130): after the question it shows a progress animation and the
// status line while the worker removes the package, then the final message with Exit, and with
// "Reboot now" when a restart is needed.
//
// The question is asked in the dialog's initialisation (OnInitDialog): No ends the dialog before
// it shows. Yes starts timer 1, whose first tick runs the worker and animates the bar in a loop of
// its own that takes the thread's messages until the worker is done.
//
// Threads: the dialog's thread; the removal runs on an InstallThread and reaches the dialog
// through its sink (dialogsink.h).
// Ownership: the dialog owns its sink and the uninstaller.

#include "framework/controls.h"
#include "framework/dialog.h"
#include "setup/dialogsink.h"
#include "setup/installthread.h"
#include "setup/uninstaller.h"

#include <memory>
#include <string>

namespace setup {

class UninstallDialog final : public fw::CDialog {
public:
    explicit UninstallDialog(const std::string& modulePath);
    ~UninstallDialog() override;

    // Whether the question was answered Yes.
    bool agreed() const { return m_agreed; }
    bool rebootRequested() const { return m_rebootRequested; }
    bool finished() const { return m_uninstaller->finished(); }

protected:
    bool OnInitDialog() override;
    bool OnCommand(fw::WParam wParam, fw::LParam lParam) override;
    bool OnTimer(std::uintptr_t id) override;
    void OnOK() override {}
    void OnCancel() override; // Escape and the window's close act as Exit, when it is shown
    fw::LResult WindowProc(std::uint32_t message, fw::WParam wParam, fw::LParam lParam) override;

private:
    void run();
    void showOutcome();

    fw::CProgressCtrl m_progress;
    fw::CStatic m_final, m_status;
    fw::CButton m_reboot, m_exit;

    DialogSink m_sink{*this};
    std::unique_ptr<Uninstaller> m_uninstaller;
    InstallThread m_thread;
    bool m_agreed = false;
    bool m_working = false;
    bool m_rebootRequested = false;
};

} // namespace setup
