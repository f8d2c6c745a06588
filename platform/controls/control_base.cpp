#include "platform/controls/control_base.h"

#include "platform/controls/draw3d.h"
#include "platform/controls/scrollbar.h"
#include "platform/gdi/syscolor.h"
#include "platform/gdi/text.h"
#include "platform/gdi/window_surface.h"
#include "platform/window/input.h"
#include "platform/window/message.h"

#include <map>
#include <mutex>

namespace platform::controls {

void registerControlClass(const char* name, WndProc proc, std::uint32_t classStyle) {
    WindowClass windowClass;
    windowClass.name = name;
    windowClass.proc = proc;
    windowClass.style = classStyle;
    windowClass.cursor = IDC_ARROW;
    windowClass.windowExtra = sizeof(void*);
    registerClass(windowClass);
}

std::uint32_t styleOf(Hwnd hwnd) {
    return static_cast<std::uint32_t>(getWindowLong(hwnd, GWL_STYLE));
}

std::string textOf(Hwnd hwnd) {
    int length = getWindowTextLength(hwnd);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    text.resize(static_cast<std::size_t>(getWindowText(hwnd, text.data(), length + 1)));
    return text;
}

Rect clientRectOf(Hwnd hwnd) {
    Rect rect;
    getClientRect(hwnd, &rect);
    return rect;
}

bool hasFocus(Hwnd hwnd) {
    return getFocus() == hwnd;
}

bool enabled(Hwnd hwnd) {
    return isWindowEnabled(hwnd);
}

GdiHandle fontOr(GdiHandle font) {
    return font ? font : getStockObject(SYSTEM_FONT);
}

PaintPass::PaintPass(Hwnd hwnd, GdiHandle font, WParam given)
    : m_hwnd(hwnd), m_given(given != 0), m_info(m_given ? PaintInfo{} : beginPaint(hwnd)) {
    m_dc = m_given ? reinterpret_cast<DcHandle>(given) : reinterpret_cast<DcHandle>(m_info.dc);
    if (m_given)
        m_info.rect = clientRectOf(hwnd);
    if (m_dc)
        m_oldFont = selectObject(m_dc, fontOr(font));
    if (!m_given)
        paintFrame(hwnd);
}

PaintPass::~PaintPass() {
    if (m_dc && m_oldFont)
        selectObject(m_dc, m_oldFont);
    if (!m_given)
        endPaint(m_hwnd, m_info);
}

namespace {

// One memory DC per thread to measure text with.
DcHandle measureDc(GdiHandle font) {
    thread_local DcHandle dc = createCompatibleDc();
    selectObject(dc, fontOr(font));
    return dc;
}

} // namespace

int textWidth(GdiHandle font, std::string_view text) {
    Size size;
    getTextExtentPoint32(measureDc(font), text, size);
    return size.cx;
}

int lineHeight(GdiHandle font) {
    TextMetric metrics;
    getTextMetrics(measureDc(font), metrics);
    return metrics.tmHeight;
}

GdiHandle controlColors(Hwnd hwnd, DcHandle dc, std::uint32_t message, int background) {
    setTextColor(dc, sysColor(COLOR_WINDOWTEXT));
    setBkColor(dc, sysColor(background));
    Hwnd parent = getParent(hwnd);
    LResult answer =
        parent ? sendMessage(parent, message, reinterpret_cast<WParam>(dc), static_cast<LParam>(hwnd)) : 0;
    // A disabled control's text is grey whatever its parent chose, as the system draws it.
    if (!enabled(hwnd))
        setTextColor(dc, sysColor(COLOR_GRAYTEXT));
    if (answer)
        return reinterpret_cast<GdiHandle>(answer);
    // A parent that answers no brush leaves the control its own colours.
    setBkColor(dc, sysColor(background));
    return sysColorBrush(background);
}

LResult notifyParentCode(Hwnd hwnd, std::uint32_t code) {
    NMHDR header;
    header.code = code;
    return notifyParent(hwnd, header);
}

ColorRef sysColor(int index) {
    return getSysColor(index);
}

GdiHandle sysColorBrush(int index) {
    static std::mutex mutex;
    static std::map<int, GdiHandle> brushes;
    std::lock_guard lock(mutex);
    GdiHandle& brush = brushes[index];
    if (!brush)
        brush = createSolidBrush(getSysColor(index));
    return brush;
}

void paintFrame(Hwnd hwnd) {
    paintScrollBars(hwnd);
    std::uint32_t style = styleOf(hwnd);
    auto exStyle = static_cast<std::uint32_t>(getWindowLong(hwnd, GWL_EXSTYLE));
    if (!(style & WS_BORDER) && !(exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)))
        return;
    DcHandle dc = getWindowDC(hwnd);
    if (!dc)
        return;
    Rect outer;
    getWindowRect(hwnd, &outer);
    Rect r{0, 0, outer.width(), outer.height()};
    if (style & WS_BORDER) {
        frameRect(dc, r, sysColorBrush(COLOR_WINDOWFRAME));
        r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    if (exStyle & WS_EX_CLIENTEDGE)
        drawEdge(dc, r, EDGE_SUNKEN, BF_RECT);
    else if (exStyle & WS_EX_STATICEDGE)
        drawEdge(dc, r, BDR_SUNKENOUTER, BF_RECT);
    releaseDC(hwnd, dc);
}

void redraw(Hwnd hwnd) {
    invalidateRect(hwnd, nullptr, true);
}

} // namespace platform::controls
