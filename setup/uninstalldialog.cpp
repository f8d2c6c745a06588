/*
 * Asks for confirmation, then removes the package on a worker thread while the window shows a
 * moving bar. The constructor builds the status label, the sink on it and the uninstaller on that
 * sink, in this order because each needs the one before. initialise() only starts a timer, so
 * run() begins after it has returned. run() pumps events until the worker ends, joins it and lets
 * showOutcome() read the flags.
 */
#include "setup/uninstalldialog.h"

#include "platform/qt/messagebox.h"
#include "setup/dialogunits.h"
#include "setup/messages.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>

namespace setup {

namespace {

constexpr int kStartDelayMs = 300; // timer 1
constexpr int kAnimationMs = 5;

} // namespace

UninstallDialog::UninstallDialog(const std::string& modulePath, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Kelvarinwerk Uninstaller");
    setFont(dialogFont());
    setFixedSize(dialogUnitsX(206), dialogUnitsY(58));
    m_progress = place(this, new QProgressBar, dialogRect(7, 5, 192, 14));
    m_progress->setTextVisible(false);
    m_final = place(this, new QLabel, dialogRect(7, 5, 192, 31));
    m_final->setWordWrap(true);
    m_status = place(this, new QLabel, dialogRect(7, 21, 192, 12));
    m_reboot = place(this, new QPushButton("Reboot"), dialogRect(95, 38, 50, 14));
    m_exit = place(this, new QPushButton("Exit"), dialogRect(149, 38, 50, 14));
    m_reboot->setDefault(true);
    connect(m_exit, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(m_reboot, &QPushButton::clicked, this, [this] {
        m_rebootRequested = true;
        done(QDialog::Accepted);
    });
    m_sink = std::make_unique<DialogSink>(*this, *m_status);
    m_uninstaller = std::make_unique<Uninstaller>(*m_sink, modulePath);
}

// The worker uses the uninstaller, which reports to the sink, so it must have ended before they
// are destroyed.
UninstallDialog::~UninstallDialog() {
    m_thread.join();
}

bool UninstallDialog::initialise() {
    std::string question = formatMessage(kMsgUninstallQuestion, m_uninstaller->package().displayName);
    if (platform::qt::messageBox(this, question, kCaption,
                                 platform::mb::kYesNo | platform::mb::kIconQuestion) !=
        platform::MessageBoxAnswer::Yes)
        return false;
    // Hidden buttons also make reject() do nothing, so Escape cannot close the window before the
    // outcome is shown.
    for (QPushButton* button : {m_exit, m_reboot}) {
        button->setEnabled(false);
        button->hide();
    }
    m_final->hide();
    m_status->hide();
    m_progress->show();
    QTimer::singleShot(kStartDelayMs, this, [this] { run(); });
    return true;
}

void UninstallDialog::run() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_thread.start([this] { m_uninstaller->DoUninstall(); });
    m_progress->setRange(0, 99);
    m_progress->show();
    m_status->show();
    int counter = 0;
    while (m_thread.running()) {
        // While paused is set the bar keeps its place; otherwise it runs from 0 to 99 and starts
        // over, each sweep taking at least 100 times 5 ms, half a second.
        if (!m_sink->paused.load()) {
            m_progress->setValue(counter);
            counter = counter == 99 ? 0 : counter + 1;
        }
        QApplication::processEvents();
        QThread::msleep(kAnimationMs);
    }
    m_thread.join();
    QApplication::processEvents();
    QApplication::restoreOverrideCursor();
    showOutcome();
}

void UninstallDialog::showOutcome() {
    m_progress->hide();
    m_status->hide();
    bool finished = m_uninstaller->finished();
    QPushButton* next = m_exit;
    m_exit->setEnabled(true);
    m_exit->show();
    // rebootNeeded() counts only together with finished(); after a failure only Exit is offered.
    if (finished && m_uninstaller->rebootNeeded()) {
        m_final->setText(kMsgRemovedReboot);
        m_exit->setText(kMsgRebootLater);
        m_reboot->setEnabled(true);
        m_reboot->show();
        m_reboot->setText(kMsgRebootNow);
        next = m_reboot;
    } else {
        m_final->setText(finished ? kMsgRemovedNoReboot : kMsgRemoveFailed);
        m_exit->setText(kMsgExit);
        m_reboot->setEnabled(false);
        m_reboot->hide();
    }
    // The constructor made Reboot the default button, so both are set here; otherwise the default
    // could stay on the hidden one.
    m_reboot->setDefault(next == m_reboot);
    m_exit->setDefault(next == m_exit);
    next->setFocus();
    m_final->show();
}

void UninstallDialog::reject() {
    if (m_exit->isVisible() && m_exit->isEnabled())
        done(QDialog::Rejected);
}

} // namespace setup
