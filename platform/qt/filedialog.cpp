/*
 * Supplies Qt's file dialog as the presenter for the platform's getOpenFileName. The first call
 * installs it if there is a real display; each call then goes through the platform function, which
 * gets the owner widget as a plain number.
 */
#include "platform/qt/filedialog.h"

#include "platform/machine/machine.h"
#include "platform/qt/display.h"

#include <QFileDialog>
#include <QWidget>

namespace platform::qt {

namespace {

// "Firmware (*.bin)|*.bin||" to Qt's "Firmware (*.bin)": the descriptions carry the patterns.
QString qtFilter(const std::string& filter) {
    QStringList parts = QString::fromStdString(filter).split('|');
    QStringList names;
    // Descriptions stand at even places. The example splits into four parts, the last two empty,
    // so only the first is kept.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i].isEmpty())
            names << parts[i];
    return names.join(";;");
}

std::optional<std::string> present(std::uintptr_t owner, const OpenFileRequest& request) {
    Machine* machine = Machine::current();
    const QString start = machine ? QString::fromStdString(machine->driveC().string()) : QString();
    QString chosen = QFileDialog::getOpenFileName(reinterpret_cast<QWidget*>(owner), QString(), start,
                                                  qtFilter(request.filter));
    if (chosen.isEmpty())
        return std::nullopt;
    std::filesystem::path host = chosen.toStdString();
    return machine ? machine->windowsPath(host) : host.string();
}

} // namespace

std::optional<std::string> getOpenFileName(QWidget* owner, const OpenFileRequest& request) {
    // The static runs this once per process, so the display is not examined again on later calls.
    static const bool installed = realDisplay() && (setOpenFilePresenter(present), true);
    (void)installed;
    return platform::getOpenFileName(reinterpret_cast<std::uintptr_t>(owner), request);
}

} // namespace platform::qt
