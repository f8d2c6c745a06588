/*
 * Paints the status bar from its own list of parts instead of letting QStatusBar draw. SetParts
 * and SetText change that list and request a repaint. The paint then takes the background from the
 * face cache and draws the boxes and texts over it, so a text change needs no new background.
 */
#include "cpl/cool/coolstatusbar.h"

#include "cpl/cool/cooldc.h"

#include <QPainter>

namespace cool {

CCoolStatusBarCtrl::CCoolStatusBarCtrl(QWidget* parent) : QStatusBar(parent), CCoolSkinnable(this) {
    setSizeGripEnabled(false);
    // One part reaching the right end exists from the start, so SetText(0, ...) works before
    // SetParts is called.
    m_parts.push_back({-1, {}, kSunken});
}

void CCoolStatusBarCtrl::SetParts(std::vector<int> rightEdges) {
    std::vector<Part> parts;
    // Text and edge style carry over by position. Going from {-1} to {100, -1} keeps part 0's text
    // and adds an empty sunken part 1; a shorter list drops the tail.
    for (std::size_t i = 0; i < rightEdges.size(); ++i)
        parts.push_back({rightEdges[i], i < m_parts.size() ? m_parts[i].text : QString(),
                         i < m_parts.size() ? m_parts[i].edge : kSunken});
    m_parts = std::move(parts);
    update();
}

void CCoolStatusBarCtrl::SetText(int part, const QString& text, Edge edge) {
    if (part < 0 || part >= int(m_parts.size()))
        return;
    m_parts[std::size_t(part)].text = text;
    m_parts[std::size_t(part)].edge = edge;
    update();
}

QString CCoolStatusBarCtrl::partText(int part) const {
    return part >= 0 && part < int(m_parts.size()) ? m_parts[std::size_t(part)].text : QString();
}

void CCoolStatusBarCtrl::paintEvent(QPaintEvent*) {
    recordLayout();
    const CCoolColorScheme& s = scheme();
    auto c = [&](int i) { return s.GetColor(i); };
    QImage canvas = m_faces.face(0, size(), depth(), [&](QImage& image) {
        CCoolDC dc(image);
        if (s.reflections())
            dc.GradientRect(image.rect(), c(kBackgroundShadow), c(kBackground), s.GetLightPoint(), false);
        else
            dc.FillSolidRect(image.rect(), c(kBackground));
    });
    {
        CCoolDC dc(canvas);
        dc.painter().setFont(font());
        int left = 0;
        // Each part starts where the one before it ended, so the edges must ascend. At width 300,
        // edges {100, -1} give boxes 98 wide at x 0 and 198 wide at x 100, with a two-pixel gap
        // after each.
        for (const Part& part : m_parts) {
            int right = part.right < 0 ? width() : std::min(part.right, width());
            QRect box(left, 2, right - left - 2, height() - 4);
            if (part.edge == kSunken)
                dc.Draw3dRect(box, c(kBackgroundShadow), c(kBackgroundHighlight));
            else if (part.edge == kRaised)
                dc.Draw3dRect(box, c(kBackgroundHighlight), c(kBackgroundShadow));
            dc.DrawText(box.adjusted(4, 0, -2, 0), part.text, isEnabled() ? c(kText) : c(kTextDim),
                        Qt::AlignLeft | Qt::AlignVCenter);
            left = right;
        }
    }
    QPainter(this).drawImage(QPoint(0, 0), canvas);
}

} // namespace cool
