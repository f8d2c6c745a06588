/*
 * Leads the user from the agreement through the installation to the final message. The constructor
 * places the controls and then makes the sink, which needs the status label; initialise() must
 * follow, since it creates the installer that install() uses. install() hands the work to m_thread
 * and keeps the window alive by pumping events until the worker ends. Whether it finished is read
 * only after the thread is joined, and m_working blocks Install and Exit meanwhile.
 */
#include "setup/setupdialog.h"

#include "platform/qt/messagebox.h"
#include "setup/agreement.h"
#include "setup/dialogunits.h"
#include "setup/messages.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QThread>

namespace setup {

namespace {

constexpr int kAnimationMs = 20;

void moveBy(std::initializer_list<QWidget*> widgets, int dx, int dy) {
    for (QWidget* w : widgets)
        w->move(w->pos() + QPoint(dx, dy));
}

} // namespace

SetupDialog::SetupDialog(const std::string& modulePath, QWidget* parent)
    : QDialog(parent), m_modulePath(modulePath) {
    setWindowTitle("Kelvarinwerk Setup");
    setFont(dialogFont());
    setFixedSize(dialogUnitsX(342), dialogUnitsY(215));
    createControls();
    m_sink = std::make_unique<DialogSink>(*this, *m_status);
}

// Joining here makes the worker end before the installer and the sink it uses are destroyed.
SetupDialog::~SetupDialog() {
    m_thread.join();
}

// Some controls share an area because they belong to different phases: the accept button, the
// status line and the final text all start at (119, 156).
void SetupDialog::createControls() {
    m_agreement = place(this, new QPlainTextEdit, dialogRect(119, 7, 219, 147));
    m_agreement->setReadOnly(true);
    m_accept = place(this, new QRadioButton("I &accept the agreement"), dialogRect(119, 156, 111, 10));
    m_decline = place(this, new QRadioButton("I don't accept the agreement"), dialogRect(119, 168, 116, 10));
    m_install = place(this, new QPushButton("&Install"), dialogRect(288, 156, 50, 14));
    m_exit = place(this, new QPushButton("E&xit"), dialogRect(288, 194, 50, 14));
    m_reboot = place(this, new QPushButton("&Reboot now"), dialogRect(236, 194, 50, 14));
    m_bitmap = place(this, new QLabel, dialogRect(4, 7, 112, 202));
    m_final = place(this, new QLabel, dialogRect(119, 156, 219, 31));
    m_final->setWordWrap(true);
    m_status = place(this, new QLabel, dialogRect(119, 156, 219, 13));
    m_progress = place(this, new QProgressBar, dialogRect(119, 174, 219, 15));
    m_progress->setTextVisible(false);
    m_install->setDefault(true);
    connect(m_install, &QPushButton::clicked, this, [this] { install(); });
    connect(m_exit, &QPushButton::clicked, this, [this] { exitClicked(); });
    connect(m_reboot, &QPushButton::clicked, this, [this] { rebootClicked(); });
    connect(m_accept, &QRadioButton::toggled, this, [this](bool on) { m_install->setEnabled(on); });
}

bool SetupDialog::initialise() {
    QIcon icon = style()->standardIcon(QStyle::SP_ComputerIcon); // icon 128
    setWindowIcon(icon);
    m_install->setEnabled(false);
    m_installer = std::make_unique<Installer>(*m_sink, m_modulePath);
    m_agreement->setPlainText(QString::fromStdString(agreementText(m_installer->package())));
    // Hidden before layOut(), which shows the status line again when the agreement is left out.
    for (QWidget* hidden : std::initializer_list<QWidget*>{m_reboot, m_final, m_progress, m_status})
        hidden->hide();
    layOut(m_installer->package());
    if (!m_installer->Initialise())
        return false;
    setWindowTitle(kCaption);
    return true;
}

void SetupDialog::layOut(const PackageInfo& package) {
    if (package.bitmap) {
        m_bitmap->setPixmap(style()->standardIcon(QStyle::SP_DriveCDIcon).pixmap(m_bitmap->size()));
        m_bitmap->show();
    } else {
        // Without a picture everything moves left by its width and a gap, and the dialog narrows.
        m_bitmap->hide();
        int shift = m_bitmap->width() + 8;
        // Only direct children are moved, because a nested widget follows its parent and would
        // otherwise shift twice.
        for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w != m_bitmap)
                moveBy({w}, -shift, 0);
        setFixedSize(width() - shift, height());
    }
    if (!package.hideAgreement)
        return;
    m_agreement->hide();
    m_accept->hide();
    m_decline->hide();
    m_install->setEnabled(true);
    m_install->resize(m_exit->size());
    // Install takes the place left of Exit, where Reboot also lies; the two are not visible
    // together, as install() hides Install before showOutcome() can show Reboot.
    m_install->move(m_exit->x() - 8 - m_install->width(), m_exit->y());
    // The agreement's height is the distance the remaining controls move up: in dialog units the
    // status line goes from y 156 to 9 and the dialog's height from 215 to 68.
    int up = m_agreement->height();
    moveBy({m_status, m_progress, m_exit, m_reboot, m_final, m_install}, 0, -up);
    setFixedSize(width(), height() - up);
    if (QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    m_status->setText(kMsgPressInstall);
    m_status->show();
}

void SetupDialog::install() {
    // Events are still handled during the installation, so a second request could arrive while the
    // first call is running.
    if (m_working || !m_install->isEnabled())
        return;
    m_accept->hide();
    m_decline->hide();
    m_install->setEnabled(false);
    m_exit->setEnabled(false);
    m_working = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_thread.start([this] { m_installer->DoInstall(); });
    m_progress->setRange(0, 99);
    m_progress->show();
    m_status->show();
    m_install->hide();
    m_status->clear();
    animateWhileRunning();
    m_thread.join();
    QApplication::restoreOverrideCursor();
    m_working = false;
    showOutcome();
}

void SetupDialog::animateWhileRunning() {
    int counter = 0;
    while (m_thread.running()) {
        // The bar stands still while an error is set. A full sweep is 100 steps of at least 20 ms,
        // about 2 seconds, and does not measure real progress.
        if (!m_installer->error()) {
            m_progress->setValue(counter);
            counter = counter == 99 ? 0 : counter + 1;
        }
        QApplication::processEvents();
        QThread::msleep(kAnimationMs);
    }
    QApplication::processEvents(); // what the worker posted last
}

void SetupDialog::showOutcome() {
    m_progress->hide();
    m_status->hide();
    if (m_installer->finished())
        platform::qt::messageBox(this, kMsgSetupSuccessful, kCaption,
                                 platform::mb::kOk | platform::mb::kIconInformation);
    m_exit->setEnabled(true);
    if (!m_installer->finished())
        return; // the worker has ended the dialog
    m_install->hide();
    m_install->setDefault(false);
    m_final->show();
    QPushButton* next = m_exit;
    if (m_installer->rebootNeeded()) {
        m_reboot->show();
        m_exit->setText(kMsgRebootLater);
        m_final->setText(kMsgFinishedReboot);
        next = m_reboot;
    } else {
        m_final->setText(kMsgFinishedNoReboot);
    }
    next->setDefault(true);
    next->setFocus();
}

void SetupDialog::exitClicked() {
    if (m_working)
        return;
    // No question is asked once the installation has finished or when the decline button is
    // picked. m_installer is tested first because it is null until initialise().
    bool asks = !(m_installer && m_installer->finished()) && !m_decline->isChecked();
    if (asks && platform::qt::messageBox(this, kMsgExitSetup, kCaption,
                                         platform::mb::kYesNo | platform::mb::kIconQuestion) !=
                    platform::MessageBoxAnswer::Yes)
        return;
    done(QDialog::Rejected);
}

void SetupDialog::rebootClicked() {
    m_rebootRequested = true;
    done(QDialog::Accepted);
}

// QDialog's own reject() would close at once; going through exitClicked() keeps the dialog open
// during the installation and asks the same question as Exit.
void SetupDialog::reject() {
    exitClicked();
}

} // namespace setup
