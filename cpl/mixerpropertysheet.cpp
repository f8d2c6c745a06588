/*
 * Turns the general property sheet into a main window: the constructor sets the window flag and
 * icon, and initialisation trims and places the window once the base class has built its controls.
 */
#include "cpl/mixerpropertysheet.h"

#include "cpl/cool/coolid.h"

#include <QGuiApplication>
#include <QScreen>

namespace cpl {

namespace {

#include "resources/controlpanel/icon128.xpm"

constexpr int kButtonRowHeight = 20;

} // namespace

QIcon programIcon() {
    return QIcon(QPixmap(icon128_xpm));
}

CMixerPropertySheet::CMixerPropertySheet(const QString& caption, QWidget* parent, int firstPage)
    : CCoolPropertySheet(caption, parent, firstPage) {
    // Set before the first show: changing a shown window's flags would hide it again.
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    setWindowIcon(programIcon());
}

void CMixerPropertySheet::OnInitDialog() {
    CCoolPropertySheet::OnInitDialog();
    // Deleting a widget also removes it from its parent.
    for (int id : {1, 2, kApplyId, kHelpId})
        delete cool::controlById(this, id);
    // Must precede the centring, which measures the frame at its final height.
    resize(width(), height() - kButtonRowHeight);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

} // namespace cpl
