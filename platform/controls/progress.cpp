/*
 * Draws a bar for a position within a range and moves it by message. handle() decodes each request
 * and passes it to setPos() or setRange(), which keep m_pos inside the range through clamp() and
 * redraw; paint() then turns position and range into a length in pixels.
 */
#include "platform/controls/progress.h"

#include "platform/controls/common_messages.h"
#include "platform/controls/control_base.h"
#include "platform/controls/draw3d.h"
#include "platform/gdi/syscolor.h"

#include <algorithm>

namespace platform::controls {

namespace {

class Progress {
public:
    Progress(Hwnd hwnd, const CreateStruct&) : m_hwnd(hwnd) {}
    LResult handle(std::uint32_t message, WParam wParam, LParam lParam);

private:
    int clamp(long long pos) const {
        // The upper bound is never below m_low, as std::clamp requires. With a reversed range such
        // as 50 to 20, each position becomes 50.
        return static_cast<int>(std::clamp<long long>(pos, m_low, std::max(m_low, m_high)));
    }
    // Answers the position before the move, as the position messages report it. The wide parameter
    // lets callers add to the position without overflowing before it is clamped.
    int setPos(long long pos) {
        int previous = m_pos;
        m_pos = clamp(pos);
        if (m_pos != previous)
            redraw(m_hwnd);
        return previous;
    }
    LResult setRange(int low, int high) {
        // The old limits are packed as two 16-bit halves, so limits set through PBM_SETRANGE32
        // that need more bits are cut off in this answer; PBM_GETRANGE gives them in full.
        LResult previous = makeLParam(m_low, m_high) & 0xFFFFFFFF;
        m_low = low;
        m_high = high;
        m_pos = clamp(m_pos);
        redraw(m_hwnd);
        return previous;
    }
    void paint();

    Hwnd m_hwnd;
    CommonMessages m_common{m_hwnd};
    int m_low = 0;
    int m_high = 100;
    int m_pos = 0;
    int m_step = 10;
};

void Progress::paint() {
    PaintPass pass(m_hwnd, nullptr);
    DcHandle dc = pass.dc();
    if (!dc)
        return;
    Rect client = clientRectOf(m_hwnd);
    Rect r = client;
    drawEdge(dc, r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    fillRect(dc, r, sysColorBrush(COLOR_BTNFACE));
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    // At least 1, because an empty or reversed range would otherwise divide by zero or turn the
    // bar's sign around.
    int range = std::max(m_high - m_low, 1);
    bool vertical = styleOf(m_hwnd) & PBS_VERTICAL;
    int length = vertical ? r.height() : r.width();
    // Multiplied before dividing, in 64 bits, to keep the precision: 200 pixels at 25 of 0 to 100
    // give 50.
    int filled = static_cast<int>(static_cast<long long>(length) * (m_pos - m_low) / range);
    GdiHandle bar = sysColorBrush(COLOR_HIGHLIGHT);
    if (styleOf(m_hwnd) & PBS_SMOOTH) {
        fillRect(dc,
                 vertical ? Rect{r.left, r.bottom - filled, r.right, r.bottom}
                          : Rect{r.left, r.top, r.left + filled, r.bottom},
                 bar);
        return;
    }
    // The classic bar: blocks two thirds of the bar's thickness wide, two pixels apart.
    int block = std::max((vertical ? r.width() : r.height()) * 2 / 3, 2);
    // Blocks are drawn whole, so the last may reach past `filled`, though not past the bar's end.
    // With blocks of 10 and 50 pixels filled they start at 0, 12, 24, 36 and 48.
    for (int at = 0; at < filled; at += block + 2) {
        int end = std::min(at + block, length);
        Rect piece = vertical ? Rect{r.left, r.bottom - end, r.right, r.bottom - at}
                              : Rect{r.left + at, r.top, r.left + end, r.bottom};
        fillRect(dc, piece, bar);
    }
}

LResult Progress::handle(std::uint32_t message, WParam wParam, LParam lParam) {
    switch (message) {
    case WM_PAINT:
        paint();
        return 0;
    case PBM_SETRANGE:
        return setRange(static_cast<int>(loWord(static_cast<std::uintptr_t>(lParam))),
                        static_cast<int>(hiWord(static_cast<std::uintptr_t>(lParam))));
    case PBM_SETRANGE32:
        return setRange(static_cast<int>(wParam), static_cast<int>(lParam));
    case PBM_GETRANGE:
        if (lParam)
            *reinterpret_cast<PBRANGE*>(lParam) = {m_low, m_high};
        return wParam ? m_low : m_high;
    case PBM_SETPOS:
        return setPos(static_cast<int>(wParam));
    case PBM_DELTAPOS:
        return setPos(static_cast<long long>(m_pos) + static_cast<int>(wParam));
    case PBM_GETPOS:
        return m_pos;
    case PBM_SETSTEP: {
        int previous = m_step;
        m_step = static_cast<int>(wParam);
        return previous;
    }
    case PBM_STEPIT: {
        // Past the end the bar starts again from the beginning.
        long long next = static_cast<long long>(m_pos) + m_step;
        // The excess carries over: in 0 to 100, position 95 with step 10 gives 105 and lands on 5.
        // A negative step doesn't wrap; setPos() stops it at the lower limit.
        if (next > m_high)
            next = m_low + (next - m_high);
        return setPos(next);
    }
    }
    return m_common.answer(message, wParam, lParam);
}

} // namespace

void registerProgress() {
    registerControlClass(PROGRESS_CLASS, &controlProc<Progress>, 0);
}

} // namespace platform::controls
