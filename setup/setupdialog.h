#pragma once

// The setup dialog (resource 102): the agreement or the prompt, Install and Exit, and while the
// worker installs, a progress animation and the status line; afterwards the final message, and
// "Reboot now" when the installation asks for a restart.
//
// The dialog's initialisation (OnInitDialog) reads the package's INF files; when one cannot be
// read the dialog ends there, before it shows, with result -1 or -2. Install runs the worker and
// animates the bar in a loop of its own that takes the thread's messages until the worker is done.
//
// Threads: the dialog's thread; the installation runs on an InstallThread and reaches the dialog
// through its sink (dialogsink.h).
// Ownership: the dialog owns its sink and the installer (and with it the operation list, whose
// backups go when the dialog is destroyed).

#include "framework/controls.h"
#include "framework/dialog.h"
#include "platform/gdi/objects.h"
#include "setup/dialogsink.h"
#include "setup/installer.h"
#include "setup/installthread.h"

#include <memory>
#include <string>

namespace setup {

class SetupDialog final : public fw::CDialog {
public:
    // `modulePath`: the running program's Windows path. The package is the built-in one; tests may
    // name another row of the table.
    explicit SetupDialog(const std::string& modulePath, const PackageInfo& package = *LookupPackage());
    ~SetupDialog() override;

    // Whether the user chose "Reboot now": the caller restarts Windows once the dialog is closed.
    bool rebootRequested() const { return m_rebootRequested; }
    bool finished() const { return m_installer && m_installer->finished(); }
    // How the dialog was ended from its work (an INF that could not be read, a failed
    // installation); 0 while it was not.
    int endResult() const { return m_sink.result(); }

protected:
    bool OnInitDialog() override;
    bool OnCommand(fw::WParam wParam, fw::LParam lParam) override;
    void OnOK() override {}                     // the default button has an id of its own
    void OnCancel() override { exitClicked(); } // Escape and the window's close act as Exit
    fw::LResult WindowProc(std::uint32_t message, fw::WParam wParam, fw::LParam lParam) override;

private:
    void attachControls();
    void layOut(const PackageInfo& package);
    void leaveOutPicture();
    void leaveOutAgreement();
    void install();
    void showOutcome();
    void exitClicked();
    void rebootClicked();

    fw::CEdit m_agreement;
    fw::CButton m_accept, m_decline, m_install, m_exit, m_reboot;
    fw::CStatic m_bitmap, m_final, m_status;
    fw::CProgressCtrl m_progress;

    DialogSink m_sink{*this};
    std::unique_ptr<Installer> m_installer;
    InstallThread m_thread;
    bool m_working = false;
    bool m_rebootRequested = false;
    std::string m_modulePath;
    const PackageInfo* m_package;
    platform::GdiHandle m_picture = nullptr;
};

} // namespace setup
