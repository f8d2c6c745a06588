/*
 * Maps a position between m_min and m_max to a thumb in a channel and back, and reports the user's
 * moves to the parent as scroll messages. Keys and presses beside the thumb go through move,
 * dragging goes through posAt, and both end in setPos, which clamps, and notify. TBM_ messages
 * change the same fields without notifying. Geometry is worked out from the window and its style
 * at each use: channel comes first, pixelOf builds on it, and thumb on both. Painting goes part by
 * part and lets the parent step in through custom draw.
 */
#include "platform/controls/trackbar.h"

#include "platform/controls/commctrl.h"
#include "platform/controls/common_messages.h"
#include "platform/controls/control_base.h"
#include "platform/controls/draw3d.h"
#include "platform/dialog/dialogcodes.h"
#include "platform/gdi/syscolor.h"
#include "platform/window/input.h"

#include <algorithm>
#include <set>
#include <vector>

namespace platform::controls {

namespace {

// Odd, so that the thumb has a middle pixel: kThumbAlong / 2 = 5 on either side of it.
constexpr int kThumbAlong = 11;  // the thumb's size along the channel
constexpr int kThumbAcross = 21; // and across it
constexpr int kMargin = 8;       // from the window's ends to the channel's

// The signed low and high words that TBM_SETRANGE and TBM_SETSEL carry in lParam.
int lowShort(LParam value) {
    return static_cast<std::int16_t>(loWord(static_cast<std::uintptr_t>(value)));
}
int highShort(LParam value) {
    return static_cast<std::int16_t>(hiWord(static_cast<std::uintptr_t>(value)));
}

class Trackbar {
public:
    Trackbar(Hwnd hwnd, const CreateStruct&) : m_hwnd(hwnd) {}
    LResult handle(std::uint32_t message, WParam wParam, LParam lParam);

private:
    bool vertical() const { return styleOf(m_hwnd) & TBS_VERT; }
    // std::clamp needs its upper bound not below the lower one, and a sender can set a range the
    // wrong way round; std::max then makes every position m_min. The comparison is made in LParam
    // width, before narrowing.
    int clamp(LParam pos) const {
        return static_cast<int>(std::clamp<LParam>(pos, m_min, std::max(m_min, m_max)));
    }
    Rect channel() const;
    Rect thumb() const;
    int pixelOf(int pos) const;
    int posAt(Point p) const;
    void setPos(int pos, bool draw);
    // A new range makes the page a fifth of it.
    void setRange(int low, int high, bool draw);
    bool selectable() const { return styleOf(m_hwnd) & TBS_ENABLESELRANGE; }
    // The selection range, which only a TBS_ENABLESELRANGE trackbar takes.
    void setSelection(int start, int end, bool draw);
    void notify(std::uint32_t code, int pos = 0);
    void move(std::uint32_t code);
    void keyDown(std::uint32_t vk);
    void press(Point p);
    void paint();
    LResult customDraw(DcHandle dc, std::uint32_t stage, std::uintptr_t part, const Rect& rect);
    void paintTicks(DcHandle dc);
    void paintThumb(DcHandle dc, const Rect& r);
    std::vector<int> tickPositions() const;

    Hwnd m_hwnd;
    CommonMessages m_common{m_hwnd, kRedrawsOnFocus | kRedrawsOnEnable};
    int m_min = 0;
    int m_max = 100;
    int m_pos = 0;
    int m_page = 20;
    int m_line = 1;
    int m_freq = 1;
    // Kept as sent, neither clamped nor ordered; paint draws the selection when the end lies above
    // the start.
    int m_selStart = 0;
    int m_selEnd = 0;
    std::set<int> m_ticks; // besides those at the ends
    // Set by a press on the thumb, as m_paging is by one beside it; the release or the loss of the
    // capture clears both.
    bool m_dragging = false;
    bool m_paging = false;
};

// The channel is four pixels thick and placed so that the wider thumb fits around it, pushed 8
// further in when ticks come before it. A horizontal bar 200 wide, without ticks above, gets {8,
// 10, 192, 14}.
Rect Trackbar::channel() const {
    Rect c = clientRectOf(m_hwnd);
    std::uint32_t style = styleOf(m_hwnd);
    bool ticksBefore = (style & (TBS_TOP | TBS_BOTH)) && !(style & TBS_NOTICKS);
    int offset = ticksBefore ? 8 : 0;
    if (vertical()) {
        int x = c.left + offset + kThumbAcross / 2 - 2;
        return {x, c.top + kMargin, x + 4, c.bottom - kMargin};
    }
    int y = c.top + offset + kThumbAcross / 2 - 2 + 2;
    return {c.left + kMargin, y, c.right - kMargin, y + 4};
}

// Gives the thumb's middle for a position. The way is shorter than the channel by one thumb, so
// the thumb stays within it at both ends. In a channel from 8 to 192 with range 0 to 100, the way
// is 184 - 11 = 173: position 0 lies at 13, 50 at 13 + 86 = 99 and 100 at 186.
int Trackbar::pixelOf(int pos) const {
    Rect ch = channel();
    int length = (vertical() ? ch.height() : ch.width()) - kThumbAlong;
    // At least 1, so an empty range does not divide by zero.
    int range = std::max(m_max - m_min, 1);
    int start = vertical() ? ch.top : ch.left;
    return start + kThumbAlong / 2 + (pos - m_min) * std::max(length, 0) / range;
}

// Centred on pixelOf along the channel and on the channel's middle across it; a middle of 99 gives
// 94 to 105. The horizontal thumb is two pixels slimmer than the vertical one.
Rect Trackbar::thumb() const {
    Rect ch = channel();
    int centre = pixelOf(m_pos);
    if (vertical()) {
        int x = ch.left + 2 - kThumbAcross / 2;
        return {x, centre - kThumbAlong / 2, x + kThumbAcross, centre - kThumbAlong / 2 + kThumbAlong};
    }
    int y = ch.top + 2 - kThumbAcross / 2 + 1;
    return {centre - kThumbAlong / 2, y, centre - kThumbAlong / 2 + kThumbAlong, y + kThumbAcross - 2};
}

// The reverse of pixelOf, for the thumb's middle. In that channel from 8 to 192, x = 99 gives
// along = 86 and (8600 + 86) / 173 = 50. A point beyond the channel's ends gives the nearest end
// of the range.
int Trackbar::posAt(Point p) const {
    Rect ch = channel();
    int length = std::max((vertical() ? ch.height() : ch.width()) - kThumbAlong, 1);
    int along = (vertical() ? p.y - ch.top : p.x - ch.left) - kThumbAlong / 2;
    int range = m_max - m_min;
    // Half the length is added, or taken off for a negative distance, because integer division
    // cuts towards zero and would otherwise not round to the nearest position.
    return clamp(m_min + (along * range + (along >= 0 ? length / 2 : -length / 2)) / length);
}

void Trackbar::setPos(int pos, bool draw) {
    pos = clamp(pos);
    // An unchanged position costs no redraw. The parent is not told here, which lets TBM_SETPOS
    // share this method; user actions call notify themselves.
    if (pos == m_pos)
        return;
    m_pos = pos;
    if (draw)
        redraw(m_hwnd);
}

void Trackbar::setRange(int low, int high, bool draw) {
    m_min = low;
    m_max = high;
    // This replaces a page size set earlier, so TBM_SETPAGESIZE has to follow the range messages.
    // A range of 0 to 100 gives 20, and one of 0 to 3 gives 3 / 5 = 0, raised to 1 so that paging
    // still moves.
    m_page = std::max((m_max - m_min) / 5, 1);
    // The position must fit the new range before it is drawn; the parent gets no message about it.
    m_pos = clamp(m_pos);
    if (draw)
        redraw(m_hwnd);
}

void Trackbar::setSelection(int start, int end, bool draw) {
    if (!selectable())
        return;
    m_selStart = start;
    m_selEnd = end;
    if (draw)
        redraw(m_hwnd);
}

// The position travels in the upper 16 bits and is passed with the two thumb codes; the other
// codes carry 0, and the parent reads TBM_GETPOS. The trackbar's own handle in lParam tells the
// parent that no scroll bar of its own is meant.
void Trackbar::notify(std::uint32_t code, int pos) {
    Hwnd parent = getParent(m_hwnd);
    if (!parent)
        return;
    sendMessage(parent, vertical() ? WM_VSCROLL : WM_HSCROLL,
                makeWParam(code, static_cast<std::uint32_t>(pos)), static_cast<LParam>(m_hwnd));
}

void Trackbar::move(std::uint32_t code) {
    int target = m_pos;
    switch (code) {
    case TB_LINEUP:
        target -= m_line;
        break;
    case TB_LINEDOWN:
        target += m_line;
        break;
    case TB_PAGEUP:
        target -= m_page;
        break;
    case TB_PAGEDOWN:
        target += m_page;
        break;
    case TB_TOP:
        target = m_min;
        break;
    case TB_BOTTOM:
        target = m_max;
        break;
    }
    // Set before the parent is told, so that it reads the new position. The code is sent even when
    // the thumb was already at the end and did not move.
    setPos(target, true);
    notify(code);
}

// Up and left lower the position in both orientations, which fits the vertical bar because m_min
// lies at its top.
void Trackbar::keyDown(std::uint32_t vk) {
    switch (vk) {
    case VK_LEFT:
    case VK_UP:
        move(TB_LINEUP);
        break;
    case VK_RIGHT:
    case VK_DOWN:
        move(TB_LINEDOWN);
        break;
    case VK_PRIOR:
        move(TB_PAGEUP);
        break;
    case VK_NEXT:
        move(TB_PAGEDOWN);
        break;
    case VK_HOME:
        move(TB_TOP);
        break;
    case VK_END:
        move(TB_BOTTOM);
        break;
    }
}

void Trackbar::press(Point p) {
    setFocus(m_hwnd);
    // With the capture, moves and the release still arrive once the pointer has left the window.
    setCapture(m_hwnd);
    Rect t = thumb();
    if (p.x >= t.left && p.x < t.right && p.y >= t.top && p.y < t.bottom) {
        m_dragging = true;
        redraw(m_hwnd);
        return;
    }
    // A press beside the thumb pages towards the press.
    m_paging = true;
    int along = vertical() ? p.y : p.x;
    int thumbAlong = vertical() ? t.top : t.left;
    move(along < thumbAlong ? TB_PAGEUP : TB_PAGEDOWN);
}

// Both ends are in the answer whatever the style, in rising order with those between. Range 0 to
// 10 with frequency 4 gives 0, 4, 8, 10. TBM_GETNUMTICS counts this list, so drawing and counting
// agree.
std::vector<int> Trackbar::tickPositions() const {
    std::vector<int> ticks{m_min};
    if (styleOf(m_hwnd) & TBS_AUTOTICKS) {
        // The test of m_freq keeps a frequency of zero from looping for ever; just the two ends
        // remain then.
        for (int pos = m_min + m_freq; m_freq > 0 && pos < m_max; pos += m_freq)
            ticks.push_back(pos);
    } else {
        for (int pos : m_ticks)
            if (pos > m_min && pos < m_max)
                ticks.push_back(pos);
    }
    ticks.push_back(m_max);
    return ticks;
}

void Trackbar::paintTicks(DcHandle dc) {
    std::uint32_t style = styleOf(m_hwnd);
    if (style & TBS_NOTICKS)
        return;
    Rect t = thumb();
    GdiHandle pen = sysColorBrush(COLOR_BTNTEXT);
    // Before means above or left of the thumb, after means below or right. Without TBS_TOP or
    // TBS_BOTH the ticks come after; TBS_TOP alone moves them before.
    bool before = style & (TBS_TOP | TBS_BOTH);
    bool after = !(style & TBS_TOP) || (style & TBS_BOTH);
    for (int pos : tickPositions()) {
        // The same mapping as the thumb's middle, so the thumb points exactly at a tick when it
        // stands on that position.
        int at = pixelOf(pos);
        int length = (pos == m_min || pos == m_max) ? 4 : 3;
        if (vertical()) {
            if (after)
                fillRect(dc, {t.right + 1, at, t.right + 1 + length, at + 1}, pen);
            if (before)
                fillRect(dc, {t.left - 1 - length, at, t.left - 1, at + 1}, pen);
        } else {
            if (after)
                fillRect(dc, {at, t.bottom + 1, at + 1, t.bottom + 1 + length}, pen);
            if (before)
                fillRect(dc, {at, t.top - 1 - length, at + 1, t.top - 1}, pen);
        }
    }
}

void Trackbar::paintThumb(DcHandle dc, const Rect& r) {
    Rect t = r;
    // BF_ADJUST shrinks t to the inside of the edge, so the fill during a drag leaves the raised
    // border visible.
    drawEdge(dc, t, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    if (m_dragging)
        fillRect(dc, t, sysColorBrush(COLOR_3DLIGHT));
}

// Sends one custom draw stage to the parent and answers its CDRF_ reply. A drag shows as
// CDIS_SELECTED, for all parts and not for the thumb alone.
LResult Trackbar::customDraw(DcHandle dc, std::uint32_t stage, std::uintptr_t part, const Rect& rect) {
    NMCUSTOMDRAW draw;
    draw.hdr.code = NM_CUSTOMDRAW;
    draw.dwDrawStage = stage;
    draw.hdc = dc;
    draw.rc = rect;
    draw.dwItemSpec = part;
    draw.uItemState = (hasFocus(m_hwnd) ? CDIS_FOCUS : 0) | (m_dragging ? CDIS_SELECTED : 0) |
                      (enabled(m_hwnd) ? 0 : CDIS_DISABLED);
    return notifyParent(m_hwnd, draw.hdr);
}

void Trackbar::paint() {
    // No font is given, as a trackbar draws no text.
    PaintPass pass(m_hwnd, nullptr);
    DcHandle dc = pass.dc();
    if (!dc)
        return;
    Rect client = clientRectOf(m_hwnd);
    fillRect(dc, client, controlColors(m_hwnd, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE));
    LResult wants = customDraw(dc, CDDS_PREPAINT, 0, client);
    // The background is already filled, but ticks, channel, thumb and focus frame are all left to
    // the parent, and no CDDS_POSTPAINT follows.
    if (wants & CDRF_SKIPDEFAULT)
        return;
    bool items = wants & CDRF_NOTIFYITEMDRAW;
    // Draws one part between its two stages. The parent is asked about parts only if it wanted
    // that at CDDS_PREPAINT; it can replace the drawing and still ask to be called after it.
    auto part = [&](std::uintptr_t which, const Rect& rect, auto draw) {
        LResult answer = items ? customDraw(dc, CDDS_ITEMPREPAINT, which, rect) : CDRF_DODEFAULT;
        if (!(answer & CDRF_SKIPDEFAULT))
            draw();
        if (answer & CDRF_NOTIFYPOSTPAINT)
            customDraw(dc, CDDS_ITEMPOSTPAINT, which, rect);
    };
    // The order matters: the thumb overlaps the channel and must come last of the three.
    part(TBCD_TICS, client, [&] { paintTicks(dc); });
    Rect ch = channel();
    part(TBCD_CHANNEL, ch, [&] {
        // A copy, because drawEdge narrows it to the inside that is then filled; the parent is
        // given the full channel.
        Rect r = ch;
        drawEdge(dc, r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        fillRect(dc, r, sysColorBrush(COLOR_WINDOW));
        if (selectable() && m_selEnd > m_selStart) {
            Rect sel = vertical() ? Rect{r.left, pixelOf(m_selStart), r.right, pixelOf(m_selEnd)}
                                  : Rect{pixelOf(m_selStart), r.top, pixelOf(m_selEnd), r.bottom};
            fillRect(dc, sel, sysColorBrush(COLOR_HIGHLIGHT));
        }
    });
    if (!(styleOf(m_hwnd) & TBS_NOTHUMB)) {
        Rect t = thumb();
        part(TBCD_THUMB, t, [&] { paintThumb(dc, t); });
    }
    if (hasFocus(m_hwnd))
        drawFocusRect(dc, client);
    if (wants & CDRF_NOTIFYPOSTPAINT)
        customDraw(dc, CDDS_POSTPAINT, 0, client);
}

LResult Trackbar::handle(std::uint32_t message, WParam wParam, LParam lParam) {
    auto value = static_cast<int>(static_cast<std::intptr_t>(lParam));
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_PAINT:
        paint();
        return 0;
    case WM_LBUTTONDOWN:
        press({xOfLParam(lParam), yOfLParam(lParam)});
        return 0;
    case WM_MOUSEMOVE:
        if (m_dragging) {
            int pos = posAt({xOfLParam(lParam), yOfLParam(lParam)});
            // Many mouse moves fall on the same position; the parent hears just of those that
            // change it.
            if (pos != m_pos) {
                setPos(pos, true);
                notify(TB_THUMBTRACK, m_pos);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (m_dragging) {
            // Cleared before the redraw, so the thumb loses its pressed look.
            m_dragging = false;
            notify(TB_THUMBPOSITION, m_pos);
            redraw(m_hwnd);
        }
        // After a drag it is the capture, taken in press, that leads in here. The parent thus
        // hears TB_THUMBPOSITION, then TB_ENDTRACK, then NM_RELEASEDCAPTURE; after paging the
        // first is left out.
        if (m_dragging || m_paging || getCapture() == m_hwnd) {
            m_paging = false;
            releaseCapture();
            notify(TB_ENDTRACK);
            notifyParentCode(m_hwnd, NM_RELEASEDCAPTURE);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // A capture lost in the middle of a drag ends it where the thumb stands, without a message
        // to the parent.
        m_dragging = m_paging = false;
        return 0;
    case WM_KEYDOWN:
        keyDown(static_cast<std::uint32_t>(wParam));
        return 0;
    case WM_KEYUP:
        // The same eight keys that keyDown acts on; a key added there needs its place here, or its
        // move never ends for the parent.
        if (wParam == VK_LEFT || wParam == VK_RIGHT || wParam == VK_UP || wParam == VK_DOWN ||
            wParam == VK_PRIOR || wParam == VK_NEXT || wParam == VK_HOME || wParam == VK_END)
            notify(TB_ENDTRACK);
        return 0;
    case TBM_GETPOS:
        return m_pos;
    case TBM_GETRANGEMIN:
        return m_min;
    case TBM_GETRANGEMAX:
        return m_max;
    case TBM_SETPOS:
        setPos(value, wParam != 0);
        return 0;
    case TBM_SETRANGE:
        setRange(lowShort(lParam), highShort(lParam), wParam != 0);
        return 0;
    case TBM_SETRANGEMIN:
        setRange(value, m_max, wParam != 0);
        return 0;
    case TBM_SETRANGEMAX:
        setRange(m_min, value, wParam != 0);
        return 0;
    case TBM_SETTIC:
        // A tick outside the range is refused with 0. One on either end is accepted, though
        // tickPositions lists the ends anyway.
        if (value < m_min || value > m_max)
            return 0;
        m_ticks.insert(value);
        redraw(m_hwnd);
        return 1;
    case TBM_CLEARTICS:
        m_ticks.clear();
        if (wParam)
            redraw(m_hwnd);
        return 0;
    case TBM_GETNUMTICS:
        return (styleOf(m_hwnd) & TBS_NOTICKS) ? 0 : static_cast<LResult>(tickPositions().size());
    case TBM_SETTICFREQ:
        m_freq = static_cast<int>(wParam);
        redraw(m_hwnd);
        return 0;
    case TBM_SETPAGESIZE: {
        int previous = m_page;
        // Neither checked nor redrawn: the page matters at the next move, and the next change of
        // range replaces it.
        m_page = value;
        return previous;
    }
    case TBM_GETPAGESIZE:
        return m_page;
    case TBM_SETLINESIZE: {
        int previous = m_line;
        m_line = value;
        return previous;
    }
    case TBM_GETLINESIZE:
        return m_line;
    case TBM_SETSEL:
        setSelection(lowShort(lParam), highShort(lParam), wParam != 0);
        return 0;
    case TBM_SETSELSTART:
        setSelection(value, m_selEnd, wParam != 0);
        return 0;
    case TBM_SETSELEND:
        setSelection(m_selStart, value, wParam != 0);
        return 0;
    case TBM_GETSELSTART:
        return m_selStart;
    case TBM_GETSELEND:
        return m_selEnd;
    case TBM_CLEARSEL:
        // Works without TBS_ENABLESELRANGE too, since it does not go through setSelection.
        m_selStart = m_selEnd = 0;
        if (wParam)
            redraw(m_hwnd);
        return 0;
    case TBM_GETTHUMBRECT:
        if (lParam)
            *reinterpret_cast<Rect*>(lParam) = thumb();
        return 0;
    case TBM_GETCHANNELRECT:
        if (lParam)
            *reinterpret_cast<Rect*>(lParam) = channel();
        return 0;
    }
    return m_common.answer(message, wParam, lParam);
}

} // namespace

void registerTrackbar() {
    registerControlClass(TRACKBAR_CLASS, &controlProc<Trackbar>, 0);
}

} // namespace platform::controls

namespace platform {

// Checks that the caller filled in the structure's size and registers nothing; the trackbar's
// class comes from registerTrackbar.
bool initCommonControlsEx(const INITCOMMONCONTROLSEX& init) {
    return init.dwSize == sizeof(INITCOMMONCONTROLSEX);
}

} // namespace platform
