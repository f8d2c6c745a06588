/*
 * Paints the list in three layers on its viewport: the cached face, Qt's items, and an edge whose
 * colour depends on focus. OnColorsChanged keeps the ground transparent so that the face stays
 * visible beneath the items. Both focus handlers repaint the whole viewport, since the edge runs
 * all around it.
 */
#include "cpl/cool/coollistctrl.h"

#include "cpl/cool/cooldc.h"
#include "cpl/cool/coolfacedview.h"

#include <QPainter>

namespace cool {

CCoolListCtrl::CCoolListCtrl(QWidget* parent) : QListWidget(parent), CCoolSkinnable(this) {
    setViewMode(QListView::ListMode);
    setFlow(QListView::TopToBottom);
    setWrapping(true);
    setFrameShape(QFrame::NoFrame);
    // The offset of -1 in paintEvent matches this margin of one pixel; change them together.
    setViewportMargins(1, 1, 1, 1);
    viewport()->setAutoFillBackground(false);
    OnColorsChanged();
}

void CCoolListCtrl::OnColorsChanged() {
    // The viewport is a widget with a palette of its own, so it is cleared as well as the list
    // itself.
    makeTransparentOnFace(viewport(), scheme().GetColor(kFaceBright));
    makeTransparentOnFace(this, scheme().GetColor(kFaceBright));
    CCoolSkinnable::OnColorsChanged();
    viewport()->update();
}

void CCoolListCtrl::focusInEvent(QFocusEvent* event) {
    QListWidget::focusInEvent(event);
    viewport()->update();
}

void CCoolListCtrl::focusOutEvent(QFocusEvent* event) {
    QListWidget::focusOutEvent(event);
    viewport()->update();
}

void CCoolListCtrl::paintEvent(QPaintEvent* event) {
    recordLayout();
    {
        // This painter has to end before QListWidget::paintEvent opens another on the viewport.
        QPainter painter(viewport());
        // The face covers the whole control; the viewport shows its part inside the frame.
        const QImage& face =
            m_faces.face(0, size(), depth(), [&](QImage& image) { paintListFace(image, scheme()); });
        // The viewport begins at (1, 1) of the control, so pixel (1, 1) of the face lands on its
        // (0, 0).
        painter.drawImage(QPoint(-1, -1), face);
    }
    QListWidget::paintEvent(event);
    QPainter frame(viewport());
    QColor edge = toQColor(scheme().GetColor(hasFocus() ? kPeakHigh : kFaceShadow));
    frame.setPen(edge);
    frame.drawRect(viewport()->rect().adjusted(0, 0, -1, -1));
}

} // namespace cool
