#pragma once

// Dialog units of the 8-point "MS Sans Serif" font, in which the setup's dialog templates are laid
// out: a horizontal unit is a quarter of the font's average character width (6 pixels), a vertical
// one an eighth of its height (13 pixels), rounded as the system rounds them.

#include "platform/qt/systemfont.h"

#include <QRect>
#include <QWidget>

namespace setup {

// The templates' font: 8 points at 96 dots per inch, a character height of 11 pixels.
inline QFont dialogFont() {
    return platform::qt::systemFont("MS Sans Serif", 11);
}

inline int dialogUnitsX(int units) {
    return (units * 6 + 2) / 4;
}
inline int dialogUnitsY(int units) {
    return (units * 13 + 4) / 8;
}
inline QRect dialogRect(int x, int y, int width, int height) {
    return {dialogUnitsX(x), dialogUnitsY(y), dialogUnitsX(width), dialogUnitsY(height)};
}

// Makes `widget` a child of `parent` at `rect` (pixels); returns it.
template <typename Widget> Widget* place(QWidget* parent, Widget* widget, QRect rect) {
    widget->setParent(parent);
    widget->setGeometry(rect);
    return widget;
}

} // namespace setup
