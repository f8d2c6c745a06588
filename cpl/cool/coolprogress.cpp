/*
 * Paints the bar by copying two slices out of one cached picture of double length, so a new
 * position needs no new gradients. The system's control keeps the range and position, and
 * filledLength turns them into pixels for paint. Messages that change them go through
 * defaultQuietly.
 */
#include "cpl/cool/coolprogress.h"

#include <algorithm>

namespace cool {

using namespace platform;

CCoolProgressCtrl::CCoolProgressCtrl() : CCoolControl(*this, 0) {}

int CCoolProgressCtrl::filledLength() const {
    Rect inner = inset(GetClientRect(), 1, 1);
    int length = vertical() ? inner.height() : inner.width();
    PBRANGE range = GetRange();
    // The difference is taken in 64 bits, since a range from -2000000000 to 2000000000 does not
    // fit an int. An empty or reversed range counts as nothing filled.
    long long span = (long long)range.iHigh - range.iLow;
    if (span <= 0 || length <= 0)
        return 0;
    long long done = std::clamp<long long>((long long)GetPos() - range.iLow, 0, span);
    // Multiplying before dividing keeps the fraction until the end, where it is cut off: position
    // 30 in a range of 0 to 100 on 198 pixels gives 5940 / 100, so 59.
    return int(done * length / span);
}

LResult CCoolProgressCtrl::WindowProc(std::uint32_t message, WParam wParam, LParam lParam) {
    LResult result = 0;
    if (HandleControlMessage(message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_SIZE:
        // The cached picture was made for the old length.
        m_faces.clear();
        break;
    case PBM_SETPOS:
    case PBM_DELTAPOS:
    case PBM_STEPIT:
    case PBM_SETRANGE:
    case PBM_SETRANGE32:
    case WM_ENABLE:
        return defaultQuietly(message, wParam, lParam);
    }
    return CProgressCtrl::WindowProc(message, wParam, lParam);
}

void CCoolProgressCtrl::paint(const CCoolDC& dc, const Rect& client) {
    const CCoolColorScheme& s = scheme();
    auto c = [&](int i) { return s.GetColor(i); };
    bool horizontal = !vertical();
    Rect inner = inset(client, 1, 1);
    if (inner.isEmpty())
        return;
    // Empty half first, full half after it along the bar's length.
    Size doubled =
        horizontal ? Size{inner.width() * 2, inner.height()} : Size{inner.width(), inner.height() * 2};
    CoolFaceCache::Painter halves = [&](const CCoolDC& f, const Rect&) {
        Rect empty{0, 0, inner.width(), inner.height()};
        Rect full = offsetRect(empty, horizontal ? inner.width() : 0, horizontal ? 0 : inner.height());
        // The bands run across the bar: top and bottom for a horizontal one.
        f.MirrorGradient(empty, c(kFaceShadow), c(kFace), !horizontal);
        f.MirrorGradient(full, c(kFaceShadow), c(kFaceLight), !horizontal);
        f.MirrorGradient(inset(full, 2, 2), c(kFace), c(kFaceBright), !horizontal);
    };
    int filled = filledLength();
    Rect emptyPart{0, 0, inner.width(), inner.height()};
    // The empty half is drawn over the whole bar, and the filled part then covers its share of it.
    m_faces.draw(dc, 0, doubled, halves, {inner.left, inner.top}, &emptyPart);
    if (horizontal) {
        Rect fullPart{inner.width(), 0, inner.width() + filled, inner.height()};
        m_faces.draw(dc, 0, doubled, halves, {inner.left, inner.top}, &fullPart);
    } else {
        // A vertical bar fills from the bottom. With an inner height of 100 and 30 filled, from is
        // 70, and rows 170 to 200 of the picture land 70 pixels below the inner top.
        int from = inner.height() - filled;
        Rect fullPart{0, inner.height() + from, inner.width(), inner.height() * 2};
        m_faces.draw(dc, 0, doubled, halves, {inner.left, inner.top + from}, &fullPart);
    }
    dc.Draw3dRect(client, c(kBackgroundHighlight), c(kBackgroundShadow));
}

} // namespace cool
