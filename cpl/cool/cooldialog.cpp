/*
 * Gives a dialog its colours once and its layout as often as its size changes. The first show
 * event runs OnInitDialog, which fills the dialog's own scheme from the parent and then hands the
 * result to the children. Each resize event refreshes the colours and calls ArrangeChildren, which
 * works from the layouts the children report.
 */
#include "cpl/cool/cooldialog.h"

#include "cpl/cool/coolarrange.h"

#include <QPainter>

namespace cool {

void TakeParentColors(CCoolColorScheme& scheme, QWidget* parent) {
    CCoolSkinnable* source = skinnable(parent);
    if (!source)
        return;
    for (int index : {kBackground, kText, kFace, kPeakLow, kPeakHigh}) {
        ColorRef value = 0;
        if (source->CoolGetColor(index, &value))
            scheme.SetColor(index, value);
    }
    std::uint32_t mode = 0;
    if (source->CoolGetRenderMode(&mode))
        scheme.SetRenderMode(mode);
}

CCoolDialog::CCoolDialog(QWidget* parent) : QDialog(parent), CCoolContainer(this) {}

void CCoolDialog::SetIcon(const QIcon& icon) {
    m_icon = icon;
    setWindowIcon(icon);
}

void CCoolDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawBackground(painter);
}

void CCoolDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    OnColorsChanged();
    ArrangeChildren();
}

void CCoolDialog::showEvent(QShowEvent* event) {
    // Set before the call, so a show event arriving while OnInitDialog runs does not start it
    // again. Hiding and showing the dialog later does not take the parent's colours a second time.
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CCoolDialog::OnInitDialog() {
    // The dialog's scheme has to be filled first, since it is what goes to the children next.
    TakeParentColors(scheme(), parentWidget());
    ApplyColorsToChildren();
    if (!m_icon.isNull())
        setWindowIcon(m_icon);
}

void CCoolDialog::ArrangeChildren() {
    setUpdatesEnabled(false);
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        CCoolSkinnable* control = skinnable(child);
        CoolLayout layout{};
        // A child that is not skinnable, gives no layout or is flagged kNotRecorded keeps its
        // present geometry.
        if (!control || !control->CoolGetLayout(&layout) || (layout.flags & kNotRecorded))
            continue;
        auto [x0, x1] =
            arrangeExtent({layout.left, layout.rightMargin, layout.width, bool(layout.flags & kKeepLeft),
                           bool(layout.flags & kKeepRight), bool(layout.flags & kFixedWidth)},
                          width());
        auto [y0, y1] =
            arrangeExtent({layout.top, layout.bottomMargin, layout.height, bool(layout.flags & kKeepTop),
                           bool(layout.flags & kKeepBottom), bool(layout.flags & kFixedHeight)},
                          height());
        // arrangeExtent gives two edges, not a size: x0 = 10 and x1 = 110 make a width of 100.
        child->setGeometry(x0, y0, x1 - x0, y1 - y0);
        child->update();
    }
    setUpdatesEnabled(true);
    update();
}

} // namespace cool
