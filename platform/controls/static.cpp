/*
 * Paints a window according to the type number in its style, so one class serves as text, filled
 * rectangle, frame, etched line, picture or owner-drawn area. Messages enter through
 * Static::handle, which answers painting, the mouse, enabling and the image messages itself and
 * passes the rest to m_common, which also supplies the font for painting. The style is read afresh
 * from the window at each use, so the picture handle is the one piece of state kept here. The
 * parent hears of clicks and enabling just when SS_NOTIFY is set.
 */
#include "platform/controls/static.h"

#include "platform/controls/button.h"
#include "platform/controls/common_messages.h"
#include "platform/controls/control_base.h"
#include "platform/controls/draw3d.h"
#include "platform/controls/label.h"
#include "platform/controls/ownerdraw.h"
#include "platform/dialog/dialogcodes.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/syscolor.h"
#include "platform/gdi/text.h"
#include "platform/window/message.h"

namespace platform::controls {

namespace {

class Static {
public:
    Static(Hwnd hwnd, const CreateStruct&) : m_hwnd(hwnd) {}
    LResult handle(std::uint32_t message, WParam wParam, LParam lParam);

private:
    // The type is a number in the low five bits, not a set of flags, so compare it with == and
    // never test it with &. Style 0x0201 gives 0x0201 & 0x001F = 1, which is SS_CENTER, with
    // SS_CENTERIMAGE (0x0200) left out.
    std::uint32_t type() const { return styleOf(m_hwnd) & SS_TYPEMASK; }
    void paint();
    void paintText(DcHandle dc, const Rect& client);
    void paintBitmap(DcHandle dc, const Rect& client);
    LResult setImage(WParam kind, LParam image);

    Hwnd m_hwnd;
    // Initialised from m_hwnd, so it must stay declared after it.
    CommonMessages m_common{m_hwnd, kKeepsFont | kRedrawsOnText};
    // Borrowed: setImage hands the previous handle back to the sender and nothing here deletes it.
    GdiHandle m_image = nullptr;
};

int frameColor(std::uint32_t type) {
    switch (type) {
    case SS_BLACKRECT:
    case SS_BLACKFRAME:
        return COLOR_3DDKSHADOW;
    case SS_GRAYRECT:
    case SS_GRAYFRAME:
        return COLOR_BTNSHADOW;
    }
    // The two white types end up here.
    return COLOR_BTNHIGHLIGHT;
}

void Static::paintText(DcHandle dc, const Rect& client) {
    std::uint32_t style = styleOf(m_hwnd);
    GdiHandle brush = controlColors(m_hwnd, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
    fillRect(dc, client, brush);
    unsigned format = DT_WORDBREAK;
    if (type() == SS_CENTER)
        format |= DT_CENTER;
    else if (type() == SS_RIGHT)
        format |= DT_RIGHT;
    else if (type() == SS_SIMPLE || type() == SS_LEFTNOWORDWRAP)
        format = DT_SINGLELINE;
    // DT_VCENTER works on single-line text alone, so word breaking has to go; a DT_CENTER or
    // DT_RIGHT chosen above stays.
    if (style & SS_CENTERIMAGE)
        format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    std::string text = textOf(m_hwnd);
    if (style & SS_NOPREFIX) {
        int old = setBkMode(dc, TRANSPARENT);
        Rect r = client;
        drawText(dc, text, r, format);
        setBkMode(dc, old);
        return;
    }
    drawLabel(dc, text, client, format, !enabled(m_hwnd));
}

void Static::paintBitmap(DcHandle dc, const Rect& client) {
    // Filled before the picture is looked at, so a missing picture, or one smaller than the
    // window, leaves plain background around it.
    fillRect(dc, client, controlColors(m_hwnd, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE));
    BitmapInfo info;
    if (!m_image || !getObject(m_image, info))
        return;
    DcHandle memory = createCompatibleDc();
    GdiHandle old = selectObject(memory, m_image);
    int x = 0, y = 0;
    if (styleOf(m_hwnd) & SS_CENTERIMAGE) {
        // A picture larger than the window gives a negative offset and is cut equally on both
        // sides: 140 pixels in a client of 100 start at (100 - 140) / 2 = -20.
        x = (client.width() - info.width) / 2;
        y = (client.height() - info.height) / 2;
    }
    bitBlt(dc, x, y, info.width, info.height, memory, 0, 0, SRCCOPY);
    // The picture must leave the memory DC before that is deleted, since a bitmap can be selected
    // into one DC at a time.
    selectObject(memory, old);
    deleteDc(memory);
}

void Static::paint() {
    PaintPass pass(m_hwnd, m_common.font());
    DcHandle dc = pass.dc();
    if (!dc)
        return;
    Rect client = clientRectOf(m_hwnd);
    switch (type()) {
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT:
        fillRect(dc, client, sysColorBrush(frameColor(type())));
        return;
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME:
        frameRect(dc, client, sysColorBrush(frameColor(type())));
        return;
    case SS_ETCHEDHORZ:
        drawEdge(dc, client, EDGE_ETCHED, BF_TOP | BF_BOTTOM);
        return;
    case SS_ETCHEDVERT:
        drawEdge(dc, client, EDGE_ETCHED, BF_LEFT | BF_RIGHT);
        return;
    case SS_ETCHEDFRAME:
        drawEdge(dc, client, EDGE_ETCHED, BF_RECT);
        return;
    case SS_BITMAP:
        paintBitmap(dc, client);
        return;
    // The parent draws the whole area; no background is filled first, and without a parent nothing
    // is drawn.
    case SS_OWNERDRAW: {
        DRAWITEMSTRUCT item;
        item.CtlType = ODT_STATIC;
        item.CtlID = static_cast<std::uint32_t>(getDlgCtrlID(m_hwnd));
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = enabled(m_hwnd) ? 0 : ODS_DISABLED;
        item.hwndItem = m_hwnd;
        item.hDC = dc;
        item.rcItem = client;
        if (Hwnd parent = getParent(m_hwnd))
            sendMessage(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LParam>(&item));
        return;
    }
    }
    // Reached by each type without a case above, the left, centred, right and unwrapped texts
    // among them.
    paintText(dc, client);
}

// Answers the previous handle, or 0 when the kind or the window's type is not a bitmap. A null
// image clears the picture and leaves the size alone.
LResult Static::setImage(WParam kind, LParam image) {
    if (kind != IMAGE_BITMAP || type() != SS_BITMAP)
        return 0;
    GdiHandle previous = m_image;
    m_image = reinterpret_cast<GdiHandle>(image);
    BitmapInfo info;
    // The control takes the size of its picture unless the picture is centred in it.
    if (m_image && getObject(m_image, info) && !(styleOf(m_hwnd) & SS_CENTERIMAGE))
        setWindowPos(m_hwnd, 0, 0, 0, info.width, info.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    redraw(m_hwnd);
    return reinterpret_cast<LResult>(previous);
}

LResult Static::handle(std::uint32_t message, WParam wParam, LParam lParam) {
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        // HTTRANSPARENT makes the system look for a window beneath, so a label without SS_NOTIFY
        // does not swallow clicks.
        return (styleOf(m_hwnd) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_PAINT:
        paint();
        return 0;
    case WM_LBUTTONDOWN:
        if (styleOf(m_hwnd) & SS_NOTIFY)
            notifyParentCommand(m_hwnd, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (styleOf(m_hwnd) & SS_NOTIFY)
            notifyParentCommand(m_hwnd, STN_DBLCLK);
        return 0;
    case WM_ENABLE:
        redraw(m_hwnd);
        if (styleOf(m_hwnd) & SS_NOTIFY)
            notifyParentCommand(m_hwnd, wParam ? STN_ENABLE : STN_DISABLE);
        return 0;
    case STM_SETIMAGE:
        return setImage(wParam, lParam);
    case STM_GETIMAGE:
        return wParam == IMAGE_BITMAP ? reinterpret_cast<LResult>(m_image) : 0;
    }
    return m_common.answer(message, wParam, lParam);
}

} // namespace

void registerStatic() {
    // Without CS_DBLCLKS the system sends no WM_LBUTTONDBLCLK, and STN_DBLCLK would never be told.
    registerControlClass(WC_STATIC, &controlProc<Static>, CS_DBLCLKS);
}

} // namespace platform::controls
