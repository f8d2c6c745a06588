/*
 * Paints a trackbar whose position, range and geometry stay with the system control. WindowProc
 * lets state changes through with defaultQuietly, so the system does not draw them, and the
 * following paint asks the control for its current values. Background, channel and level bar come
 * from cached faces, which are dropped when the size, range or tick frequency changes; ticks and
 * thumb are drawn afresh. Two quick presses are caught before the control sees the second one and
 * send the slider to its default position.
 */
#include "cpl/cool/coolslider.h"

#include "platform/window/input.h"

#include <algorithm>
#include <vector>

namespace cool {

using namespace platform;

namespace {

// Keys into m_faces. Each channel state has its own key, so a change of hover or focus picks
// another face and needs no clearing.
enum FaceKey { kBackgroundFace, kNormalChannel, kHotChannel, kFocusedChannel, kLevelFace };

constexpr int kTickLength = 4;

bool focused(const fw::CWindow& w) {
    return getFocus() == w.GetSafeHwnd();
}

} // namespace

CCoolSliderCtrl::CCoolSliderCtrl() : CCoolControl(*this, kHoverTimerId) {}

// Swaps the axes only when a vertical slider's channel is wider than high, so a rectangle that is
// already upright stays as it is. For example {10, 20, 110, 24} becomes {20, 10, 24, 110}.
Rect CCoolSliderCtrl::systemChannel() const {
    Rect r = GetChannelRect();
    // The system reports a vertical slider's channel turned on its side.
    if (vertical() && r.width() > r.height())
        r = {r.top, r.left, r.bottom, r.right};
    return r;
}

Rect CCoolSliderCtrl::channelRect() const {
    Rect system = systemChannel();
    // The channel is thicker with a selection range to make room for the level bar inside its
    // border. It is centred on the system's channel: one from y 10 to 14 has its centre at 12,
    // giving 10 to 15 when 5 thick and 7 to 17 when 10 thick.
    int thickness = hasSelectionRange() ? 10 : 5;
    if (vertical()) {
        int x = (system.left + system.right) / 2 - thickness / 2;
        return {x, system.top, x + thickness, system.bottom};
    }
    int y = (system.top + system.bottom) / 2 - thickness / 2;
    return {system.left, y, system.right, y + thickness};
}

// The thumb's centre can travel only the channel's length less one thumb, starting half a thumb
// in. A channel from 10 to 210 with a thumb 20 wide gives start 20 and length 180; in a range of 0
// to 100, position 50 then lands on pixel 110, the channel's middle. A thumb longer than the
// channel gives length 0, so all positions share one pixel.
CCoolSliderCtrl::Scale CCoolSliderCtrl::scale() const {
    Rect channel = systemChannel();
    Rect thumb = thumbRect();
    int thumbAlong = vertical() ? thumb.height() : thumb.width();
    int length = std::max((vertical() ? channel.height() : channel.width()) - thumbAlong, 0);
    int start = (vertical() ? channel.top : channel.left) + thumbAlong / 2;
    return {start, length, GetRangeMin(), GetRangeMax()};
}

int CCoolSliderCtrl::Scale::pixelOf(int position) const {
    // At least 1, so an empty range does not divide by zero. The upper clamp bound below is
    // likewise kept from falling under low, which std::clamp requires, and the product is taken in
    // 64 bits so that a large range does not overflow it.
    int span = std::max(high - low, 1);
    return start + int((long long)(std::clamp(position, low, std::max(low, high)) - low) * length / span);
}

LResult CCoolSliderCtrl::WindowProc(std::uint32_t message, WParam wParam, LParam lParam) {
    LResult result = 0;
    // The shared handling comes first; what it has answered does not reach the switch below.
    if (HandleControlMessage(message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Each press must pass through here, as the time of the last one is kept there. A press
        // that completes no double-click goes on as a plain button-down, even if the system called
        // it a double-click, so fast clicking still works when the double-click is turned off.
        if (doubleClicked(message == WM_LBUTTONDBLCLK))
            return 0;
        return defaultQuietly(WM_LBUTTONDOWN, wParam, lParam);
    case TBM_SETTICFREQ:
        // Kept here as well because paintTicks works out the automatic marks itself from this
        // value.
        m_tickFrequency = static_cast<int>(wParam);
        m_faces.clear();
        return defaultQuietly(message, wParam, lParam);
    case TBM_SETRANGE:
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX:
        m_faces.clear();
        return defaultQuietly(message, wParam, lParam);
    case WM_SIZE:
        m_faces.clear();
        break;
    // These change the position, selection, focus or enabled state but no cached face: the level
    // face holds the whole gradient and the channel has a face for each state. So nothing is
    // cleared, only the system's own drawing is held back.
    case WM_MOUSEMOVE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_LBUTTONUP:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CAPTURECHANGED:
    case TBM_SETPOS:
    case TBM_SETSEL:
    case TBM_SETSELSTART:
    case TBM_SETSELEND:
    case TBM_CLEARSEL:
        return defaultQuietly(message, wParam, lParam);
    }
    return CSliderCtrl::WindowProc(message, wParam, lParam);
}

// Accepts either the system's word or the time since the last press. The steady clock keeps a
// change of the system time from faking or hiding a pair.
bool CCoolSliderCtrl::doubleClicked(bool systemDoubleClick) {
    auto now = std::chrono::steady_clock::now();
    bool quick = m_lastPress && now - *m_lastPress < std::chrono::milliseconds(kDoubleClickMs);
    m_lastPress = now;
    if (!m_doubleClick || !(systemDoubleClick || quick))
        return false;
    // Forgetting the press makes the next one the first of a new pair. With presses at 0, 300 and
    // 450 ms, the second completes a double-click and the third does not.
    m_lastPress.reset();
    returnToDefault();
    return true;
}

void CCoolSliderCtrl::returnToDefault() {
    SetPos(m_defaultPosition, true);
    std::uint32_t scroll = vertical() ? WM_VSCROLL : WM_HSCROLL;
    sendMessage(GetParent(), scroll, static_cast<WParam>(m_defaultPosition), static_cast<LParam>(m_hWnd));
}

// The order is back to front: the level bar must cover the channel, and the thumb must cover both.
void CCoolSliderCtrl::paint(const CCoolDC& dc, const Rect& client) {
    paintBackground(dc, client);
    paintTicks(dc);
    Rect channel = channelRect();
    paintChannel(dc, channel);
    if (hasSelectionRange())
        paintLevel(dc, channel);
    if (!(GetStyle() & TBS_NOTHUMB))
        paintThumb(dc, thumbRect());
}

void CCoolSliderCtrl::paintBackground(const CCoolDC& dc, const Rect& client) {
    const CCoolColorScheme& s = scheme();
    CoolFaceCache::Painter own = [&](const CCoolDC& f, const Rect& r) {
        if (s.reflections())
            f.GradientRect(r, s.GetColor(kBackground), s.GetColor(kBackgroundHighlight), s.GetLightPoint(),
                           false);
        else
            f.FillSolidRect(r, s.GetColor(kBackground));
    };
    Size size{client.width(), client.height()};
    // drawParentBackground has already painted into dc when it returns true, so the slider's own
    // background is then blended over it. If blending is off or no parent answers, the own face is
    // drawn opaque and still fills the whole client area.
    if (!s.blendsPicture() || !drawParentBackground(dc)) {
        m_faces.draw(dc, kBackgroundFace, size, own, {0, 0});
        return;
    }
    fw::CBitmapDC source = fw::CBitmapDC::adopting(m_faces.face(kBackgroundFace, size, own));
    // Transparency 0 gives alpha 255, the slider's own background alone; 100 gives 155, letting
    // the parent's picture show through.
    dc.AlphaBlend(client, source, client, 255 - s.transparency());
}

void CCoolSliderCtrl::paintTicks(const CCoolDC& dc) {
    std::uint32_t style = GetStyle();
    if (style & TBS_NOTICKS)
        return;
    const CCoolColorScheme& s = scheme();
    Rect thumb = thumbRect();
    // Before is above or left of the thumb, after is below or right of it. With neither style bit
    // set only the after side has marks, and TBS_BOTH turns on both sides whatever TBS_LEFT says.
    bool before = style & (TBS_LEFT | TBS_BOTH);
    bool after = !(style & TBS_LEFT) || (style & TBS_BOTH);
    // One scale for all marks: each question to the control is a message.
    const Scale along = scale();
    int low = along.low, high = along.high, position = GetPos();
    // The two ends are marked even without automatic ticks. The loop adds only what lies strictly
    // between them: a range of 0 to 10 with frequency 4 adds 4 and 8. A frequency of 0 or less
    // must stay out of the loop, which would not end.
    std::vector<int> marks{low, high};
    if ((style & TBS_AUTOTICKS) && m_tickFrequency > 0)
        for (int v = low + m_tickFrequency; v < high; v += m_tickFrequency)
            marks.push_back(v);
    for (int v : marks) {
        ColorRef color = s.GetColor(v <= position ? kText : kTextDim);
        int at = along.pixelOf(v);
        if (vertical()) {
            // One blank pixel separates mark and thumb: with the thumb's left edge at 10, the mark
            // fills pixels 5 to 8.
            if (before)
                dc.FillSolidRect({thumb.left - 1 - kTickLength, at, thumb.left - 1, at + 1}, color);
            if (after)
                dc.FillSolidRect({thumb.right + 1, at, thumb.right + 1 + kTickLength, at + 1}, color);
        } else {
            if (before)
                dc.FillSolidRect({at, thumb.top - 1 - kTickLength, at + 1, thumb.top - 1}, color);
            if (after)
                dc.FillSolidRect({at, thumb.bottom + 1, at + 1, thumb.bottom + 1 + kTickLength}, color);
        }
    }
}

void CCoolSliderCtrl::paintChannel(const CCoolDC& dc, const Rect& channel) {
    const CCoolColorScheme& s = scheme();
    auto c = [&](int i) { return s.GetColor(i); };
    // Focus wins over hover, so a focused slider looks the same with or without the mouse on it.
    int key = focused(*this) ? kFocusedChannel : isHot() ? kHotChannel : kNormalChannel;
    m_faces.draw(dc, key, {channel.width(), channel.height()},
                 [&](const CCoolDC& f, const Rect& r) {
                     ColorRef edge = key == kNormalChannel ? c(kFaceShadow) : c(kFace);
                     ColorRef centre = key == kNormalChannel ? c(kFace)
                                       : key == kHotChannel  ? c(kFaceLight)
                                                             : c(kFaceBright);
                     if (s.reflections())
                         f.GradientRect(r, edge, centre, centreOf(r), true);
                     else
                         f.FillSolidRect(r, centre);
                     f.Draw3dRect(r, c(kBackgroundShadow), c(kBackgroundHighlight));
                 },
                 {channel.left, channel.top});
}

void CCoolSliderCtrl::paintLevel(const CCoolDC& dc, const Rect& channel) {
    // Leaves the channel's one-pixel border visible around the bar.
    Rect inner = inset(channel, 1, 1);
    if (inner.isEmpty())
        return;
    const CCoolColorScheme& s = scheme();
    bool horizontal = !vertical();
    // Paints the gradient over the full length, whatever is selected. A pixel therefore keeps its
    // colour as the level moves, and a new level needs no new face.
    CoolFaceCache::Painter gradient = [&](const CCoolDC& f, const Rect& r) {
        // Colour 10 at the left to colour 11 at the right; colour 11 at the top to colour 10 below.
        ColorRef from = s.GetColor(horizontal ? kPeakLow : kPeakHigh);
        ColorRef to = s.GetColor(horizontal ? kPeakHigh : kPeakLow);
        int length = horizontal ? r.width() : r.height();
        for (int i = 0; i < length; ++i) {
            // The last strip reaches exactly the end colour; a length of 1 would divide by zero
            // and takes the start colour.
            double t = length > 1 ? double(i) / (length - 1) : 0.0;
            auto ch = [t](int a, int b) { return int(a + (b - a) * t + 0.5); };
            ColorRef color =
                rgb(ch(redOf(from), redOf(to)), ch(greenOf(from), greenOf(to)), ch(blueOf(from), blueOf(to)));
            f.FillSolidRect(horizontal ? Rect{i, 0, i + 1, r.height()} : Rect{0, i, r.width(), i + 1}, color);
        }
    };
    int low = GetRangeMin(), high = GetRangeMax();
    int start = GetSelStart(), end = GetSelEnd();
    int span = high - low;
    // An empty range or selection draws no bar, and the division in offset relies on span being
    // positive.
    if (span <= 0 || end <= start)
        return;
    int length = horizontal ? inner.width() : inner.height();
    auto offset = [&](int position) {
        return int((long long)(std::clamp(position, low, high) - low) * length / span);
    };
    // Pixel offsets inside the bar. With a range of 0 to 200, a selection of 50 to 150 and 100
    // pixels, they are 25 and 75. The same stretch is cut from the face and drawn at that place,
    // so the two stay aligned.
    int from = offset(start), to = offset(end);
    if (to <= from)
        return;
    Rect part = horizontal ? Rect{from, 0, to, inner.height()} : Rect{0, from, inner.width(), to};
    Size size{inner.width(), inner.height()};
    Point at{inner.left + part.left, inner.top + part.top};
    if (!s.blendsPicture()) {
        m_faces.draw(dc, kLevelFace, size, gradient, at, &part);
        return;
    }
    fw::CBitmapDC source = fw::CBitmapDC::adopting(m_faces.face(kLevelFace, size, gradient));
    dc.AlphaBlend(offsetRect(part, inner.left, inner.top), source, part, 255 - s.transparency());
}

void CCoolSliderCtrl::paintThumb(const CCoolDC& dc, const Rect& thumb) {
    const CCoolColorScheme& s = scheme();
    auto c = [&](int i) { return s.GetColor(i); };
    // With a selection range the thumb is only an outline, so the level bar under it stays
    // visible.
    if (hasSelectionRange()) {
        dc.Draw3dRect(thumb, c(kBackgroundShadow), c(kBackgroundHighlight));
        return;
    }
    dc.Draw3dRect(thumb, c(kBackgroundHighlight), c(kBackgroundShadow));
    if (IsWindowEnabled())
        dc.Draw3dRect(inset(thumb, 1, 1), c(kFaceBright), c(kFace));
    else
        dc.Draw3dRect(inset(thumb, 1, 1), c(kFace), c(kFaceShadow));
    // Each frame is one pixel wide and sits one pixel further in, which is why the fill starts at
    // an inset of 3.
    dc.Draw3dRect(inset(thumb, 2, 2), c(kBackgroundHighlight), c(kBackgroundShadow));
    dc.FillSolidRect(inset(thumb, 3, 3), c(kBackground));
}

} // namespace cool
