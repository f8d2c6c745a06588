#pragma once

// The setup dialog (resource 102): the agreement or the prompt, Install and Exit, and while the
// worker installs, a progress animation and the status line; afterwards the final message, and
// "Reboot now" when the installation asks for a restart.
//
// Threads: the GUI thread; the installation runs on an InstallThread and reaches the dialog
// through its sink (dialogsink.h).
// Ownership: the dialog owns its controls, its sink and the installer (and with it the operation
// list, whose backups go when the dialog is destroyed).

#include "setup/dialogsink.h"
#include "setup/installer.h"
#include "setup/installthread.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace setup {

class SetupDialog final : public QDialog {
public:
    explicit SetupDialog(const std::string& modulePath, QWidget* parent = nullptr);
    ~SetupDialog() override;

    // The dialog's initialisation; false when it has ended (an INF file could not be read).
    bool initialise();
    // Whether the user chose "Reboot now": the caller restarts Windows once the dialog is closed.
    bool rebootRequested() const { return m_rebootRequested; }
    bool finished() const { return m_installer && m_installer->finished(); }

    void reject() override; // Escape and the window's close command act as Exit

private:
    void createControls();
    void layOut(const PackageInfo& package);
    void install();
    void animateWhileRunning();
    void showOutcome();
    void exitClicked();
    void rebootClicked();

    QLabel* m_status = nullptr;
    QLabel* m_final = nullptr;
    QLabel* m_bitmap = nullptr;
    QPlainTextEdit* m_agreement = nullptr;
    QRadioButton* m_accept = nullptr;
    QRadioButton* m_decline = nullptr;
    QPushButton* m_install = nullptr;
    QPushButton* m_exit = nullptr;
    QPushButton* m_reboot = nullptr;
    QProgressBar* m_progress = nullptr;

    std::unique_ptr<DialogSink> m_sink;
    std::unique_ptr<Installer> m_installer;
    InstallThread m_thread;
    bool m_working = false;
    bool m_rebootRequested = false;
    std::string m_modulePath;
};

} // namespace setup
