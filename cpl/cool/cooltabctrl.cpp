/*
 * Draws the tab bar completely by itself and puts user-made tab changes through one gate. Mouse
 * presses and arrow keys go to AllowTabChange, which checks the index, the disabled set and,
 * inside a property sheet, the active page; the wheel is ignored. Calls to setCurrentIndex from
 * code skip that gate. Painting takes a cached background and then draws every tab over it, so
 * selection and disabled state need only a repaint.
 */
#include "cpl/cool/cooltabctrl.h"

#include "cpl/cool/cooldc.h"
#include "cpl/cool/propertysheet.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace cool {

CCoolTabCtrl::CCoolTabCtrl(QWidget* parent) : QTabBar(parent), CCoolSkinnable(this) {
    setDrawBase(false);
    setExpanding(false);
}

void CCoolTabCtrl::SetButtonStyle(bool buttons) {
    m_buttons = buttons;
    m_faces.clear();
    update();
}

void CCoolTabCtrl::SetTabDisabled(int index, bool disabled) {
    // The set holds tab positions. Disabling a tab twice or enabling one that is not in the set
    // has no effect.
    if (disabled)
        m_disabled.insert(index);
    else
        m_disabled.erase(index);
    update();
}

bool CCoolTabCtrl::AllowTabChange(int index) {
    // The index is checked first, so a page is not asked to give way to a tab that could not be
    // selected anyway.
    if (index < 0 || index >= count() || m_disabled.contains(index))
        return false;
    // Only a direct parent counts as the sheet. With any other parent, or none, every enabled tab
    // is allowed.
    auto* sheet = dynamic_cast<PropertySheet*>(parentWidget());
    if (!sheet)
        return true;
    PropertyPage* active = sheet->GetActivePage();
    if (!active) {
        // Nothing to ask: the sheet shows the page itself, and the control's own change is refused.
        sheet->SetActivePage(index);
        return false;
    }
    return active->KillActiveNotification() == 0;
}

void CCoolTabCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QTabBar::mousePressEvent(event);
        return;
    }
    // A press beside the tabs gives -1, which AllowTabChange refuses. A press on the current tab
    // is swallowed before the gate, so the page is not asked to leave in favour of itself.
    int index = tabAt(event->position().toPoint());
    if (index == currentIndex() || !AllowTabChange(index)) {
        event->accept();
        return;
    }
    QTabBar::mousePressEvent(event);
}

void CCoolTabCtrl::keyPressEvent(QKeyEvent* event) {
    int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    if (step == 0) {
        QTabBar::keyPressEvent(event);
        return;
    }
    event->accept();
    // Arrows neither wrap nor skip: Left on tab 0 yields -1 and is refused, and Right from tab 0
    // stays there when tab 1 is disabled.
    int index = currentIndex() + step;
    if (AllowTabChange(index))
        setCurrentIndex(index);
}

void CCoolTabCtrl::wheelEvent(QWheelEvent* event) {
    // The wheel never flips pages: a page may have to be asked first.
    event->ignore();
}

void CCoolTabCtrl::paintEvent(QPaintEvent*) {
    recordLayout();
    const CCoolColorScheme& s = scheme();
    QImage canvas = m_faces.face(0, size(), depth(), [&](QImage& image) {
        CCoolDC dc(image);
        if (s.reflections())
            dc.GradientRect(image.rect(), s.GetColor(kBackgroundShadow), s.GetColor(kBackgroundHighlight),
                            s.GetLightPoint(), false);
        else
            dc.FillSolidRect(image.rect(), s.GetColor(kBackground));
    });
    {
        // The inner scope ends the painter on the canvas before the canvas is drawn to the widget.
        CCoolDC dc(canvas);
        dc.painter().setFont(font());
        if (!m_buttons)
            dc.Draw3dRect(canvas.rect(), s.GetColor(kBackgroundHighlight), s.GetColor(kBackgroundShadow));
        for (int i = 0; i < count(); ++i)
            paintTab(dc, i, tabRect(i), i == currentIndex());
    }
    QPainter(this).drawImage(QPoint(0, 0), canvas);
}

void CCoolTabCtrl::paintTab(CCoolDC& dc, int index, const QRect& rect, bool selected) {
    const CCoolColorScheme& s = scheme();
    auto c = [&](int i) { return s.GetColor(i); };
    // The area under the tab, inset one pixel from the control's left, right and bottom sides.
    // With height 200 and a tab bottom of 21 it starts at y 22 and is 177 high, ending at 198
    // while the last row is 199.
    QRect below(1, rect.bottom() + 1, width() - 2, height() - rect.bottom() - 2);
    if (m_buttons) {
        if (s.reflections())
            dc.GradientRect(rect, c(kBackgroundShadow), c(kBackgroundHighlight), s.GetLightPoint(), false);
        else
            dc.FillSolidRect(rect, c(kBackground));
        if (selected) {
            dc.Draw3dRect(rect, c(kBackgroundShadow), c(kBackgroundHighlight));
            dc.Draw3dRect(below, c(kBackgroundShadow), c(kBackgroundHighlight));
        } else {
            dc.Draw3dRect(rect, c(kBackgroundHighlight), c(kBackgroundShadow));
        }
    } else if (selected) {
        if (s.reflections())
            dc.GradientRect(rect, c(kFaceShadow), c(kFace), rect.center(), false);
        else
            dc.FillSolidRect(rect, c(kFace));
        dc.Draw3dRect(rect, c(kBackgroundShadow), c(kBackgroundHighlight));
        // A second sunken edge one pixel inside the first doubles the depth of the selected tab;
        // unselected tabs pair a raised outer edge with a sunken inner one, which looks like a
        // ridge.
        dc.Draw3dRect(rect.adjusted(1, 1, -1, -1), c(kBackgroundShadow), c(kBackgroundHighlight));
        dc.Draw3dRect(below, c(kBackgroundShadow), c(kBackgroundHighlight));
    } else {
        dc.FillSolidRect(rect, c(kFaceShadow));
        dc.Draw3dRect(rect, c(kBackgroundHighlight), c(kBackgroundShadow));
        dc.Draw3dRect(rect.adjusted(1, 1, -1, -1), c(kBackgroundShadow), c(kBackgroundHighlight));
    }
    // Leaving only after the face and edges are drawn keeps a disabled tab's shape in the row.
    if (m_disabled.contains(index))
        return;
    QString text = tabText(index).left(64);
    QRect inset = rect.adjusted(2, 2, -2, -2);
    int flags = Qt::AlignCenter | Qt::TextSingleLine;
    if (m_buttons) {
        if (s.GetRenderMode() & kEmbossedTabs) {
            // The two offset copies must come before the real text, which covers their middle and
            // leaves a dark rim at the upper left and a light one at the lower right.
            dc.DrawText(inset.translated(-1, -1), text, c(kBackgroundShadow), flags);
            dc.DrawText(inset.translated(1, 1), text, c(kBackgroundHighlight), flags);
        }
        dc.DrawText(inset, text, selected ? c(kText) : c(kTextDim), flags);
    } else {
        dc.DrawText(inset, text, selected ? c(kFaceBright) : c(kFace), flags);
    }
}

} // namespace cool
