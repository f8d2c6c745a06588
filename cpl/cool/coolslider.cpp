/*
 * Paints a QSlider entirely by hand while Qt keeps its position and input. Each paint builds one
 * image in layers: background, ticks, channel, level bar and thumb. The background, channel and
 * level come from the face cache, whereas ticks and thumb are drawn afresh because they depend on
 * the position. All the geometry starts from the style's groove and handle rectangles, through
 * channelRect, thumbRect and pixelOf, so the painting agrees with where Qt takes the mouse.
 */
#include "cpl/cool/coolslider.h"

#include "cpl/cool/cooldc.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

namespace cool {

namespace {

// Keys into the face cache. Each channel state has its own, so moving between normal, hot and
// focused does not repaint a face that is already there.
enum FaceKey { kBackgroundFace, kNormalChannel, kHotChannel, kFocusedChannel, kLevelFace };

constexpr int kTickLength = 4;

} // namespace

CCoolSliderCtrl::CCoolSliderCtrl(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent), CCoolSkinnable(this) {
    // Qt puts the minimum of a vertical slider at the bottom; inverting the appearance moves it to
    // the top, and inverting the controls makes keys and wheel follow.
    setInvertedAppearance(orientation == Qt::Vertical);
    setInvertedControls(orientation == Qt::Vertical);
    // Qt emits actionTriggered when the slider position has moved but the value has not yet
    // followed, so the position is what gets reported. A plain setValue does not raise this
    // signal.
    connect(this, &QAbstractSlider::actionTriggered, this, [this] { emit scrolled(sliderPosition()); });
}

void CCoolSliderCtrl::SetSelectionRange(bool enabled) {
    m_selectionRange = enabled;
    m_faces.clear();
    update();
}

// The ends are stored as given. paintLevel clamps them to the range and draws nothing when the end
// is not beyond the start.
void CCoolSliderCtrl::SetSelection(int start, int end) {
    m_selStart = start;
    m_selEnd = end;
    update();
}

void CCoolSliderCtrl::SetThumb(bool shown) {
    m_thumb = shown;
    update();
}

void CCoolSliderCtrl::changeEvent(QEvent* event) {
    // A change of style discards the faces, as the system's style bits would.
    if (event->type() == QEvent::StyleChange)
        m_faces.clear();
    QSlider::changeEvent(event);
}

void CCoolSliderCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!m_doubleClick || event->button() != Qt::LeftButton) {
        QSlider::mouseDoubleClickEvent(event);
        return;
    }
    // The second press goes no further: it would page the slider away again.
    event->accept();
    // setValue bounds the default to the range, so value() is reported and not the default itself:
    // with a range of 0 to 100 and a default of 150, scrolled carries 100. Since setValue raises
    // no action, this is the one report.
    setValue(m_defaultPosition);
    update();
    emit scrolled(value());
}

QRect CCoolSliderCtrl::thumbRect() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

QRect CCoolSliderCtrl::channelRect() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    QRect thumb = thumbRect();
    // The selection range needs a thicker channel to hold the level bar. Along its length the
    // channel runs from half a thumb inside the groove, plus 2 pixels at either end: a groove of
    // 200 from 0 with a thumb of 10 gives a channel from 3, 194 wide.
    int thickness = m_selectionRange ? 10 : 5;
    if (orientation() == Qt::Horizontal) {
        int y = thumb.center().y() - thickness / 2;
        return QRect(groove.left() + thumb.width() / 2 - 2, y, groove.width() - thumb.width() + 4, thickness);
    }
    int x = thumb.center().x() - thickness / 2;
    return QRect(x, groove.top() + thumb.height() / 2 - 2, thickness, groove.height() - thumb.height() + 4);
}

int CCoolSliderCtrl::pixelOf(int position) const {
    // Taking the 2 pixels off again leaves the stretch that the thumb's centre travels. For the
    // channel from 3, 194 wide, that starts at 5 with a length of 189, so position 50 of 0 to 100
    // lies at 5 + 94 = 99 and the maximum at 194, the last pixel. The product is formed in 64 bits
    // so that wide ranges do not overflow, and an empty range returns the start instead of
    // dividing by zero.
    QRect channel = channelRect().adjusted(2, 2, -2, -2);
    int span = maximum() - minimum();
    int length = orientation() == Qt::Horizontal ? channel.width() - 1 : channel.height() - 1;
    int start = orientation() == Qt::Horizontal ? channel.left() : channel.top();
    if (span <= 0)
        return start;
    long long offset = (long long)(std::clamp(position, minimum(), maximum()) - minimum()) * length / span;
    return start + int(offset);
}

void CCoolSliderCtrl::paintEvent(QPaintEvent*) {
    recordLayout();
    QImage canvas(size(), QImage::Format_RGB32);
    // Must come before the CCoolDC is opened, because it assigns a whole new image to the canvas.
    paintBackground(canvas);
    {
        CCoolDC dc(canvas);
        paintTicks(dc);
        QRect channel = channelRect();
        paintChannel(dc, channel);
        if (m_selectionRange)
            paintLevel(dc, channel);
        if (m_thumb)
            paintThumb(dc, thumbRect());
    }
    QPainter(this).drawImage(QPoint(0, 0), canvas);
}

void CCoolSliderCtrl::paintBackground(QImage& canvas) {
    const CCoolColorScheme& s = scheme();
    const QImage& own = m_faces.face(kBackgroundFace, size(), depth(), [&](QImage& image) {
        CCoolDC dc(image);
        if (s.reflections())
            dc.GradientRect(image.rect(), s.GetColor(kBackground), s.GetColor(kBackgroundHighlight),
                            s.GetLightPoint(), false);
        else
            dc.FillSolidRect(image.rect(), s.GetColor(kBackground));
    });
    QImage under = s.blendsPicture() ? parentBackground() : QImage();
    if (under.isNull()) {
        canvas = own.copy();
        return;
    }
    canvas = under;
    CCoolDC dc(canvas);
    // The more transparent the scheme, the smaller the blend value: a transparency of 55 gives
    // 200.
    dc.AlphaBlend(canvas.rect(), own, own.rect(), 255 - s.transparency());
}

void CCoolSliderCtrl::paintTicks(CCoolDC& dc) {
    TickPosition where = tickPosition();
    if (where == NoTicks)
        return;
    const CCoolColorScheme& s = scheme();
    QRect thumb = thumbRect();
    bool horizontal = orientation() == Qt::Horizontal;
    // Both ends are marked whatever the interval; an interval of 0 adds nothing between them. A
    // range of 0 to 10 with an interval of 4 gives 0, 10, 4 and 8.
    std::vector<int> marks{minimum(), maximum()};
    if (int step = tickInterval(); step > 0)
        for (int v = minimum() + step; v < maximum(); v += step)
            marks.push_back(v);
    QPainter& p = dc.painter();
    for (int v : marks) {
        p.setPen(toQColor(s.GetColor(v <= value() ? kText : kTextDim)));
        int at = pixelOf(v);
        if (horizontal) {
            if (where & TicksAbove)
                p.drawLine(at, thumb.top() - 2, at, thumb.top() - 1 - kTickLength);
            if (where & TicksBelow)
                p.drawLine(at, thumb.bottom() + 2, at, thumb.bottom() + 1 + kTickLength);
        } else {
            if (where & TicksLeft)
                p.drawLine(thumb.left() - 2, at, thumb.left() - 1 - kTickLength, at);
            if (where & TicksRight)
                p.drawLine(thumb.right() + 2, at, thumb.right() + 1 + kTickLength, at);
        }
    }
}

void CCoolSliderCtrl::paintChannel(CCoolDC& dc, const QRect& channel) {
    const CCoolColorScheme& s = scheme();
    auto c = [&](int i) { return s.GetColor(i); };
    // Focus wins over hot, so a focused slider looks the same with or without the mouse over it.
    int key = hasFocus() ? kFocusedChannel : isHot() ? kHotChannel : kNormalChannel;
    const QImage& face = m_faces.face(key, channel.size(), depth(), [&](QImage& image) {
        CCoolDC f(image);
        QRect r = image.rect();
        ColorRef edge = key == kNormalChannel ? c(kFaceShadow) : c(kFace);
        ColorRef centre = key == kNormalChannel ? c(kFace)
                          : key == kHotChannel  ? c(kFaceLight)
                                                : c(kFaceBright);
        if (s.reflections())
            f.GradientRect(r, edge, centre, r.center(), true);
        else
            f.FillSolidRect(r, centre);
        f.Draw3dRect(r, c(kBackgroundShadow), c(kBackgroundHighlight));
    });
    dc.painter().drawImage(channel.topLeft(), face);
}

void CCoolSliderCtrl::paintLevel(CCoolDC& dc, const QRect& channel) {
    QRect inner = channel.adjusted(1, 1, -1, -1);
    if (inner.isEmpty())
        return;
    const CCoolColorScheme& s = scheme();
    bool horizontal = orientation() == Qt::Horizontal;
    // The gradient is painted over the full channel and only a part of it is shown later, so a
    // pixel's colour depends on its place and not on the selection. In a vertical slider the
    // colours swap ends because y grows downwards.
    const QImage& level = m_faces.face(kLevelFace, inner.size(), depth(), [&](QImage& image) {
        QPainter p(&image);
        QLinearGradient g(0, 0, horizontal ? image.width() - 1 : 0, horizontal ? 0 : image.height() - 1);
        g.setColorAt(0, toQColor(s.GetColor(horizontal ? kPeakLow : kPeakHigh)));
        g.setColorAt(1, toQColor(s.GetColor(horizontal ? kPeakHigh : kPeakLow)));
        p.fillRect(image.rect(), g);
    });
    int span = maximum() - minimum();
    if (span <= 0 || m_selEnd <= m_selStart)
        return;
    // Here the full length is used, not length less one, since the offsets are edges and the end
    // is exclusive. With 192 pixels for 0 to 100, a selection of 25 to 75 runs from 48 to 144 and
    // shows 96 pixels.
    int length = horizontal ? inner.width() : inner.height();
    auto offset = [&](int position) {
        return int((long long)(std::clamp(position, minimum(), maximum()) - minimum()) * length / span);
    };
    int from = offset(m_selStart), to = offset(m_selEnd);
    // A short selection in a wide range can round to no pixels at all.
    if (to <= from)
        return;
    QRect part =
        horizontal ? QRect(from, 0, to - from, inner.height()) : QRect(0, from, inner.width(), to - from);
    QRect target = part.translated(inner.topLeft());
    if (s.blendsPicture())
        dc.AlphaBlend(target, level, part, 255 - s.transparency());
    else
        dc.painter().drawImage(target.topLeft(), level, part);
}

void CCoolSliderCtrl::paintThumb(CCoolDC& dc, const QRect& thumb) {
    const CCoolColorScheme& s = scheme();
    auto c = [&](int i) { return s.GetColor(i); };
    // With a selection range the thumb is just a frame, so the level bar stays visible through it.
    if (m_selectionRange) {
        dc.Draw3dRect(thumb, c(kBackgroundShadow), c(kBackgroundHighlight));
        return;
    }
    dc.Draw3dRect(thumb, c(kBackgroundHighlight), c(kBackgroundShadow));
    // Of the nested rings, this second one alone shows the enabled state.
    if (isEnabled())
        dc.Draw3dRect(thumb.adjusted(1, 1, -1, -1), c(kFaceBright), c(kFace));
    else
        dc.Draw3dRect(thumb.adjusted(1, 1, -1, -1), c(kFace), c(kFaceShadow));
    dc.Draw3dRect(thumb.adjusted(2, 2, -2, -2), c(kBackgroundHighlight), c(kBackgroundShadow));
    dc.FillSolidRect(thumb.adjusted(3, 3, -3, -3), c(kBackground));
}

} // namespace cool
