/*
 * Paints the closed combo box itself and colours the list that Qt draws. The background and inner
 * field come from a face cached by pressed state, size and colour depth; focus frame, arrow and
 * text are drawn over a copy in every paint. The mouse handlers and hidePopup keep m_pressed up to
 * date and ask for a repaint, and a colour or kind change also renews the list's palette.
 */
#include "cpl/cool/coolcombobox.h"

#include "cpl/cool/cooldc.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>

namespace cool {

CCoolComboBox::CCoolComboBox(QWidget* parent) : QComboBox(parent), CCoolSkinnable(this) {
    colourTheList();
}

void CCoolComboBox::SetBackgroundKind(int kind) {
    m_kind = kind;
    // The kind is not part of the key the faces are cached under, so a change has to take the same
    // path as a colour change.
    OnColorsChanged();
}

void CCoolComboBox::OnColorsChanged() {
    CCoolSkinnable::OnColorsChanged();
    colourTheList();
}

void CCoolComboBox::colourTheList() {
    const CCoolColorScheme& s = scheme();
    // Starts from the list's present palette so that the roles not set here keep their colours.
    QPalette palette = view()->palette();
    bool gradientKind = m_kind == 0;
    palette.setColor(QPalette::Base, toQColor(s.GetColor(gradientKind ? kBackground : kFaceShadow)));
    palette.setColor(QPalette::Text, toQColor(s.GetColor(gradientKind ? kText : kFaceBright)));
    palette.setColor(QPalette::Highlight, toQColor(s.GetColor(kFace)));
    palette.setColor(QPalette::HighlightedText, toQColor(s.GetColor(kTextBright)));
    view()->setPalette(palette);
}

void CCoolComboBox::mousePressEvent(QMouseEvent* event) {
    // Set before the base class handles the press, since that may open the list.
    m_pressed = event->button() == Qt::LeftButton;
    update();
    QComboBox::mousePressEvent(event);
}

void CCoolComboBox::mouseReleaseEvent(QMouseEvent* event) {
    m_pressed = false;
    update();
    QComboBox::mouseReleaseEvent(event);
}

void CCoolComboBox::hidePopup() {
    // The open list can take the mouse release that would have cleared this, which would leave the
    // box looking pressed.
    m_pressed = false;
    QComboBox::hidePopup();
    update();
}

void CCoolComboBox::paintEvent(QPaintEvent*) {
    recordLayout();
    const CCoolColorScheme& s = scheme();
    auto c = [&](int i) { return s.GetColor(i); };
    QImage canvas = m_faces.face(m_pressed ? 1 : 0, size(), depth(), [&](QImage& image) {
        CCoolDC dc(image);
        QRect r = image.rect();
        if (!s.reflections())
            dc.FillSolidRect(r, m_kind == 0 ? c(kBackground) : c(kFace));
        else if (m_kind == 0)
            dc.GradientRect(r, c(kBackgroundShadow), c(kBackgroundHighlight), s.GetLightPoint(), false);
        else
            dc.GradientRect(r, c(kFaceShadow), c(kFace), r.center(), false);
        QRect field = r.adjusted(2, 2, -2, -2);
        ColorRef edge = m_pressed ? c(kFace) : c(kFaceShadow);
        ColorRef centre = m_pressed ? c(kFaceBright) : c(kFace);
        if (s.reflections())
            dc.GradientRect(field, edge, centre, field.center(), false);
        else
            dc.FillSolidRect(field, centre);
    });
    {
        // Painting on this copy detaches it from the cached face, which stays free of text and
        // focus. The inner scope ends the context's painter before the canvas is drawn on the
        // widget.
        CCoolDC dc(canvas);
        QRect r = canvas.rect();
        if (hasFocus())
            dc.Draw3dRect(r, c(kFaceBright), c(kFace));
        else
            dc.Draw3dRect(r, c(kBackgroundShadow), c(kBackgroundHighlight));
        // For a box of 100 × 24 the arrow square is 20 wide and starts at 99 - 20 - 1 = 78, which
        // leaves two pixels at the right. The triangle then has its corners at (84, 10), (92, 10)
        // and (88, 15).
        int arrow = height() - 4;
        QRect button(r.right() - arrow - 1, 2, arrow, arrow);
        // This reference holds only while nothing closes the context's painter; a GradientRect
        // call in between could destroy it.
        QPainter& p = dc.painter();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(toQColor(isEnabled() ? c(kText) : c(kTextDim)));
        QPointF mid = QRectF(button).center();
        double half = arrow / 5.0;
        p.drawPolygon(QPolygonF({mid + QPointF(-half, -half / 2), mid + QPointF(half, -half / 2),
                                 mid + QPointF(0, half / 2 + 1)}));
        p.setRenderHint(QPainter::Antialiasing, false);
        ColorRef text = !isEnabled() ? c(kTextDim) : isHot() ? c(kTextBright) : c(kText);
        p.setFont(font());
        dc.DrawText(r.adjusted(6, 0, -arrow - 4, 0), currentText(), text, Qt::AlignLeft | Qt::AlignVCenter);
    }
    QPainter(this).drawImage(QPoint(0, 0), canvas);
}

} // namespace cool
