#include "cpl/opendialogs.h"

#include <QApplication>
#include <QDialog>

namespace cpl {

namespace {

// More dialogs than any chain of the program opens one over another.
constexpr int kMaxOpen = 32;

} // namespace

void CancelOpenDialogs(const QWidget* mainWindow) {
    // A dialog ended leaves the modal stack at once and uncovers the one it was opened over.
    for (int open = 0; open < kMaxOpen; ++open) {
        QWidget* front = QApplication::activeModalWidget();
        if (!front || front == mainWindow)
            return;
        if (auto* dialog = qobject_cast<QDialog*>(front))
            dialog->reject();
        else
            front->close();
    }
}

} // namespace cpl
