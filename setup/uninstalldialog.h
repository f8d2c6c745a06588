#pragma once

// The uninstall dialog (resource 130): after the question it shows a progress animation and the
// status line while the worker removes the package, then the final message with Exit, and with
// "Reboot now" when a restart is needed.
//
// Threads: the GUI thread; the removal runs on an InstallThread and reaches the dialog through its
// sink (dialogsink.h).
// Ownership: the dialog owns its controls, its sink and the uninstaller.

#include "setup/dialogsink.h"
#include "setup/installthread.h"
#include "setup/uninstaller.h"

#include <QDialog>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace setup {

class UninstallDialog final : public QDialog {
public:
    explicit UninstallDialog(const std::string& modulePath, QWidget* parent = nullptr);
    ~UninstallDialog() override;

    // Asks whether to remove the package; false when the answer is No (the dialog has ended).
    bool initialise();
    bool rebootRequested() const { return m_rebootRequested; }
    bool finished() const { return m_uninstaller->finished(); }

    void reject() override; // Escape and the window's close command act as Exit, when it is shown

private:
    void run();
    void showOutcome();

    QProgressBar* m_progress = nullptr;
    QLabel* m_final = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_reboot = nullptr;
    QPushButton* m_exit = nullptr;

    std::unique_ptr<DialogSink> m_sink;
    std::unique_ptr<Uninstaller> m_uninstaller;
    InstallThread m_thread;
    bool m_rebootRequested = false;
};

} // namespace setup
