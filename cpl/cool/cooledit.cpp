/*
 * Draws a line edit in layers: the cached face, Qt's own text over it, and the focus frame last.
 * The text layer leaves the face visible because OnColorsChanged gives the widget a transparent
 * ground. Read-only state also picks the text colour, so SetReadOnly refreshes the palette after
 * changing it.
 */
#include "cpl/cool/cooledit.h"

#include "cpl/cool/cooldc.h"
#include "cpl/cool/coolfacedview.h"

#include <QPainter>

namespace cool {

CCoolEdit::CCoolEdit(const QString& text, QWidget* parent) : QLineEdit(text, parent), CCoolSkinnable(this) {
    setFrame(false);
    setTextMargins(2, 1, 2, 1);
    OnColorsChanged();
}

void CCoolEdit::SetReadOnly(bool readOnly) {
    setReadOnly(readOnly);
    OnColorsChanged();
}

void CCoolEdit::OnColorsChanged() {
    makeTransparentOnFace(this, scheme().GetColor(isReadOnly() ? kFace : kFaceBright));
    CCoolSkinnable::OnColorsChanged();
}

void CCoolEdit::paintEvent(QPaintEvent* event) {
    recordLayout();
    {
        // The inner scope ends this painter before QLineEdit::paintEvent opens its own on the same
        // widget.
        QPainter painter(this);
        painter.drawImage(QPoint(0, 0), m_faces.face(0, size(), depth(),
                                                     [&](QImage& image) { paintListFace(image, scheme()); }));
    }
    QLineEdit::paintEvent(event);
    if (hasFocus()) {
        QPainter frame(this);
        frame.setPen(toQColor(scheme().GetColor(kFace)));
        // A one-pixel pen draws one pixel beyond the rectangle's size, so a width of 100 is cut to
        // 99 to cover columns 0 to 99.
        frame.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

} // namespace cool
