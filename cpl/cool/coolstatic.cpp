/*
 * Draws a label by hand into one image: either a group box, or a background of the chosen kind
 * with the text on top. The hover state drives a timer that moves the text offset, and the next
 * paint shifts the text up by it. Render mode and system colours are applied to the control itself
 * first and then handed to the controls inside it.
 */
#include "cpl/cool/coolstatic.h"

#include "cpl/cool/coolcontainer.h"
#include "cpl/cool/cooldc.h"
#include "cpl/cool/coolgroupbox.h"

#include <QCursor>
#include <QFontMetrics>
#include <QPainter>
#include <QTimerEvent>

namespace cool {

namespace {

constexpr int kScrollMs = 100;

} // namespace

// Text starts at the top because the scroll offset is counted from there.
CCoolStatic::CCoolStatic(const QString& text, QWidget* parent) : QLabel(text, parent), CCoolSkinnable(this) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void CCoolStatic::SetBackgroundKind(Kind kind) {
    m_kind = kind;
    m_faces.clear();
    update();
}

// No faces are discarded, since the group box is not drawn from the cache.
void CCoolStatic::SetGroupBox(bool groupBox, Qt::Alignment titleAlignment, bool flat) {
    m_groupBox = groupBox;
    m_titleAlignment = titleAlignment;
    m_flat = flat;
    update();
}

void CCoolStatic::CoolSetRenderMode(std::uint32_t mode) {
    CCoolSkinnable::CoolSetRenderMode(mode);
    ApplyColorsToChildren(this, scheme());
}

void CCoolStatic::CoolSysColors() {
    CCoolSkinnable::CoolSysColors();
    ApplyColorsToChildren(this, scheme());
}

int CCoolStatic::textHeight() const {
    return QFontMetrics(font())
        .boundingRect(contentsRect(), int(alignment()) | Qt::TextWordWrap, text())
        .height();
}

void CCoolStatic::OnHotChanged() {
    // Only a text too tall for the control scrolls, and only while the mouse is over it.
    if (isHot() && textHeight() > height() - 4)
        m_scroll.start(kScrollMs, this);
    else
        m_scroll.stop();
    update();
}

void CCoolStatic::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_scroll.timerId()) {
        QLabel::timerEvent(event);
        return;
    }
    if (height() <= 0)
        return;
    int mouseY = mapFromGlobal(QCursor::pos()).y();
    // The speed grows with the distance from the middle: in a control 40 high, a mouse at y 35
    // moves the text 15 * 8 / 40 = 3 pixels per tick, and one at y 5 moves it back 3.
    m_offset += (mouseY - height() / 2) * 8 / height();
    // Text 100 high in a control of 40 stops at 64. The inner max keeps the upper bound from
    // falling below 0, which std::clamp does not allow.
    m_offset = std::clamp(m_offset, 0, std::max(textHeight() - height() + 4, 0));
    update();
}

void CCoolStatic::paintEvent(QPaintEvent*) {
    recordLayout();
    QImage canvas(size(), QImage::Format_RGB32);
    {
        // The scope closes this painter before the text painter opens, as Qt allows one active
        // painter on an image.
        CCoolDC dc(canvas);
        dc.painter().setFont(font());
        if (m_groupBox)
            paintGroupBox(dc, canvas.rect());
        else
            paintBackground(dc, canvas.rect());
    }
    if (!m_groupBox) {
        const CCoolColorScheme& s = scheme();
        // Inside the class a bare kFace is the background kind; cool::kFace is the colour number.
        ColorRef color = m_kind == kFace
                             ? (isEnabled() ? s.GetColor(cool::kFaceBright) : s.GetColor(cool::kFace))
                             : (isEnabled() ? s.GetColor(kText) : s.GetColor(kTextDim));
        QPainter p(&canvas);
        p.setFont(font());
        p.setPen(toQColor(color));
        p.drawText(contentsRect().adjusted(2, 2 - m_offset, -2, 0), int(alignment()) | Qt::TextWordWrap,
                   text());
    }
    QPainter(this).drawImage(QPoint(0, 0), canvas);
}

void CCoolStatic::paintBackground(CCoolDC& dc, const QRect& rect) {
    const CCoolColorScheme& s = scheme();
    auto c = [&](int i) { return s.GetColor(i); };
    if (m_kind == kParentBackground) {
        QImage under = parentBackground();
        if (under.isNull())
            dc.FillSolidRect(rect, c(kBackground));
        else
            dc.painter().drawImage(QPoint(0, 0), under);
        return;
    }
    // Adding 8 when disabled keeps the two looks apart, as a change of the enabled state repaints
    // without clearing the cache: kind 1 is stored under 1 or 9.
    const QImage& face =
        m_faces.face(int(m_kind) + (isEnabled() ? 0 : 8), rect.size(), depth(), [&](QImage& image) {
            CCoolDC f(image);
            QRect r = image.rect();
            if (m_kind == kGradient) {
                if (!isEnabled() || !s.reflections())
                    f.FillSolidRect(r, c(kBackground));
                else
                    f.GradientRect(r, c(kBackgroundShadow), c(kBackgroundHighlight), s.GetLightPoint(),
                                   false);
            } else if (!isEnabled()) {
                f.FillSolidRect(r, c(kFaceShadow));
            } else if (!s.reflections()) {
                f.FillSolidRect(r, c(cool::kFace));
            } else {
                f.GradientRect(r, c(kFaceShadow), c(cool::kFace), r.center(), false);
            }
            f.Draw3dRect(r, c(kBackgroundHighlight), c(kBackgroundShadow));
        });
    dc.painter().drawImage(rect.topLeft(), face);
}

void CCoolStatic::paintGroupBox(CCoolDC& dc, const QRect& rect) {
    // The qualified name is needed because the member of the same name hides the free function.
    cool::paintGroupBox(dc, rect, scheme(), {text(), font(), m_titleAlignment, m_flat, isEnabled(), false},
                        parentBackground());
}

} // namespace cool
