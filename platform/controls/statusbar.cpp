/*
 * Keeps a list of parts and draws them side by side, each starting where the one before it ends.
 * StatusBar::handle turns the SB_ messages into changes or readings of that list, and a change
 * redraws the whole bar. Rectangles are not stored but worked out by partRect from the current
 * client area, so painting and SB_GETRECT agree after a resize. The list starts with one part and
 * never becomes empty, because setParts refuses a count of zero.
 */
#include "platform/controls/statusbar.h"

#include "platform/controls/common_messages.h"
#include "platform/controls/control_base.h"
#include "platform/controls/draw3d.h"
#include "platform/gdi/syscolor.h"
#include "platform/gdi/text.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace platform::controls {

namespace {

struct Part {
    int right = -1; // -1: the bar's right end
    std::string text;
    std::uint32_t type = 0; // SBT_*
};

class StatusBar {
public:
    StatusBar(Hwnd hwnd, const CreateStruct&) : m_hwnd(hwnd), m_parts(1) {}
    LResult handle(std::uint32_t message, WParam wParam, LParam lParam);

private:
    // Part numbers arrive from messages, so this check has to come before m_parts is indexed;
    // partRect itself does not check.
    bool valid(WParam part) const { return part < m_parts.size(); }
    Rect partRect(std::size_t part) const;
    LResult setParts(WParam count, const int* edges);
    LResult getParts(WParam count, int* edges) const;
    LResult setText(WParam which, const char* text);
    LResult textOf(WParam part, char* buffer) const;
    void placeAtFoot();
    void paint();

    Hwnd m_hwnd;
    std::vector<Part> m_parts;
    CommonMessages m_common{m_hwnd, kKeepsFont};
};

// With a client 300 wide and edges {100, -1}, part 0 spans 0 to 98 and part 1 spans 100 to 298;
// the two pixels are the gap between parts. When the client shrinks to 80, part 1 would end before
// its left edge at 100, and std::max makes it empty instead of negative.
Rect StatusBar::partRect(std::size_t part) const {
    Rect client = clientRectOf(m_hwnd);
    int left = part == 0 ? 0 : m_parts[part - 1].right;
    int right = m_parts[part].right < 0 ? client.right : std::min(m_parts[part].right, int(client.right));
    return {left, 2, std::max(left, right - 2), client.bottom};
}

// The edges must point to count integers. Parts that survive the resize keep their text and type,
// added ones start empty and sunken, and a refused call changes nothing.
LResult StatusBar::setParts(WParam count, const int* edges) {
    if (!edges || count == 0 || count > std::size_t(kStatusBarMaxParts))
        return 0;
    m_parts.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        m_parts[i].right = edges[i];
    redraw(m_hwnd);
    return 1;
}

// Answers the number of parts whatever count was asked for, so a null edges pointer serves to
// learn the size first. At most count edges are written.
LResult StatusBar::getParts(WParam count, int* edges) const {
    for (std::size_t i = 0; edges && i < std::min<std::size_t>(count, m_parts.size()); ++i)
        edges[i] = m_parts[i].right;
    return static_cast<LResult>(m_parts.size());
}

LResult StatusBar::setText(WParam which, const char* text) {
    // The low byte is the part and the next byte its edge style: 0x0201 sets part 1 with
    // SBT_POPOUT. One byte is enough, as 256 parts are numbered 0 to 255.
    std::size_t part = which & 0xFF;
    if (!valid(part))
        return 0;
    m_parts[part].text = text ? text : "";
    m_parts[part].type = static_cast<std::uint32_t>(which & 0xFF00);
    redraw(m_hwnd);
    return 1;
}

// The length in the low word, the edge type in the high word.
LResult StatusBar::textOf(WParam part, char* buffer) const {
    if (!valid(part))
        return 0;
    const Part& p = m_parts[part];
    // No size comes with the buffer: it must hold the text and its closing zero. SB_GETTEXTLENGTHA
    // passes null here to get the length without a copy.
    if (buffer)
        std::memcpy(buffer, p.text.c_str(), p.text.size() + 1);
    // The type goes up unshifted, so "Ready" in an SBT_POPOUT part gives 0x02000005.
    return static_cast<LResult>(
        makeLParam(static_cast<std::int32_t>(p.text.size()), static_cast<std::int32_t>(p.type)) & 0xFFFFFFFF);
}

// Measures the parent anew and ignores the sizes in the message. With a parent's client 200 high
// and a line of 13, the bar is 21 high and starts at 179.
void StatusBar::placeAtFoot() {
    if (styleOf(m_hwnd) & (CCS_NOPARENTALIGN | CCS_NORESIZE))
        return;
    Hwnd parent = getParent(m_hwnd);
    Rect client;
    if (!parent || !getClientRect(parent, &client))
        return;
    int height = lineHeight(m_common.font()) + 8;
    setWindowPos(m_hwnd, 0, 0, client.bottom - height, client.right, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void StatusBar::paint() {
    PaintPass pass(m_hwnd, m_common.font());
    DcHandle dc = pass.dc();
    if (!dc)
        return;
    fillRect(dc, clientRectOf(m_hwnd), sysColorBrush(COLOR_BTNFACE));
    setBkMode(dc, TRANSPARENT);
    setTextColor(dc, sysColor(COLOR_BTNTEXT));
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        Rect r = partRect(i);
        // SBT_NOBORDERS wins when both style bits are set.
        if (!(m_parts[i].type & SBT_NOBORDERS))
            drawEdge(dc, r, (m_parts[i].type & SBT_POPOUT) ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
        Rect text{r.left + 3, r.top, r.right - 2, r.bottom};
        drawText(dc, m_parts[i].text, text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    }
}

LResult StatusBar::handle(std::uint32_t message, WParam wParam, LParam lParam) {
    switch (message) {
    case WM_CREATE:
        placeAtFoot();
        return 0;
    // The bar does not watch its parent: the parent has to pass its own resizing on for the bar to
    // follow.
    case WM_SIZE:
        placeAtFoot();
        return 0;
    case WM_PAINT:
        paint();
        return 0;
    case SB_SETPARTS:
        return setParts(wParam, reinterpret_cast<const int*>(lParam));
    case SB_GETPARTS:
        return getParts(wParam, reinterpret_cast<int*>(lParam));
    case SB_SETTEXTA:
        return setText(wParam, reinterpret_cast<const char*>(lParam));
    case SB_GETTEXTA:
        return textOf(wParam, reinterpret_cast<char*>(lParam));
    case SB_GETTEXTLENGTHA:
        return textOf(wParam, nullptr);
    case SB_GETRECT:
        // The part must be checked here before partRect indexes the list.
        if (!valid(wParam) || !lParam)
            return 0;
        *reinterpret_cast<Rect*>(lParam) = partRect(wParam);
        return 1;
    }
    return m_common.answer(message, wParam, lParam);
}

} // namespace

void registerStatusBar() {
    registerControlClass(STATUSCLASSNAMEA, &controlProc<StatusBar>, 0);
}

} // namespace platform::controls
