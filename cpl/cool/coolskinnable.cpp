/*
 * Gives a window its skin behaviour beside its framework class: colour messages, hover state, a
 * one-time layout record and buffered painting. Messages and direct calls both end in m_scheme,
 * whose change handler drops the cached faces and invalidates, so the next paint rebuilds them.
 * Hover starts in mouseMoved and ends in hoverTick, and both go through setHot. During a paint,
 * drawParentBackground climbs the parent chain and asks each window for its background bitmap,
 * directly or by message.
 */
#include "cpl/cool/coolskinnable.h"

#include "cpl/cool/coolhint.h"
#include "cpl/cool/coolmessages.h"

#include "platform/window/input.h"

namespace cool {

using namespace platform;

namespace {

constexpr std::uint32_t kHoverMs = 100;

} // namespace

CCoolSkinnable::CCoolSkinnable(fw::CWindow& self, std::uintptr_t hoverTimerId)
    : m_self(self), m_hoverTimer(hoverTimerId) {
    // Goes through the virtual OnColorsChanged, so a derived class's override runs for every
    // change the scheme reports.
    m_scheme.setChangedHandler([this] { OnColorsChanged(); });
}

CCoolSkinnable::~CCoolSkinnable() {
    // The handler holds this, so it is dropped before the object's members are torn down.
    m_scheme.setChangedHandler(nullptr);
}

// True means the message belonged to the colour set, not that it succeeded: a getter given a null
// pointer still returns true here and leaves 0 in *result. The caller must pass a valid result
// pointer, as it is written before the message is looked at.
bool CCoolSkinnable::HandleCoolMessage(std::uint32_t message, WParam wParam, LParam lParam, LResult* result) {
    *result = 0;
    switch (message) {
    case WM_COOL_SETCOLOR:
        CoolSetColor(static_cast<int>(static_cast<std::intptr_t>(wParam)), static_cast<ColorRef>(lParam));
        return true;
    case WM_COOL_GETCOLOR:
        *result = CoolGetColor(static_cast<int>(static_cast<std::intptr_t>(wParam)),
                               reinterpret_cast<ColorRef*>(lParam));
        return true;
    case WM_COOL_SETLIGHTPOINT:
        if (lParam)
            CoolSetLightPoint(*reinterpret_cast<const Point*>(lParam));
        return true;
    case WM_COOL_SETRENDERMODE:
        CoolSetRenderMode(static_cast<std::uint32_t>(lParam));
        return true;
    case WM_COOL_GETRENDERMODE:
        *result = CoolGetRenderMode(reinterpret_cast<std::uint32_t*>(lParam));
        return true;
    case WM_COOL_SYSCOLORS:
        CoolSysColors();
        return true;
    case WM_COOL_GETBKBITMAP:
        *result = CoolGetBkBitmap(reinterpret_cast<GdiHandle*>(lParam));
        return true;
    case WM_COOL_GETBKORIGIN:
        *result = CoolGetBkOrigin(static_cast<Hwnd>(wParam), reinterpret_cast<Point*>(lParam));
        return true;
    case WM_COOL_GETLAYOUT:
        *result = CoolGetLayout(reinterpret_cast<CoolLayout*>(lParam));
        return true;
    }
    return false;
}

bool CCoolSkinnable::CoolGetColor(int index, ColorRef* value) const {
    if (!isColorIndex(index) || !value)
        return false;
    *value = m_scheme.GetColor(index);
    return true;
}

bool CCoolSkinnable::CoolGetRenderMode(std::uint32_t* mode) const {
    if (!mode)
        return false;
    *mode = m_scheme.GetRenderMode();
    return true;
}

void CCoolSkinnable::CoolSysColors() {
    m_scheme.TakeSystemColors();
}

// The base has no background to offer. The false answer makes a child's drawParentBackground move
// on to the next parent up.
bool CCoolSkinnable::CoolGetBkBitmap(GdiHandle*) {
    return false;
}

bool CCoolSkinnable::CoolGetBkOrigin(Hwnd, Point*) {
    return false;
}

bool CCoolSkinnable::CoolGetLayout(CoolLayout* layout) const {
    if (!layout)
        return false;
    *layout = m_layout;
    return true;
}

void CCoolSkinnable::OnColorsChanged() {
    m_faces.clear();
    // Colours can be set while no window exists; the faces are dropped all the same, and there is
    // just nothing to invalidate.
    if (m_self.IsWindow())
        m_self.Invalidate(false);
}

void CCoolSkinnable::OnHotChanged() {
    m_self.Invalidate(false);
}

void CCoolSkinnable::mouseMoved() {
    // Returning while hot keeps a stream of mouse moves from restarting the timer, which would put
    // off the tick that ends the hover.
    if (m_hot || !m_hoverTimer)
        return;
    setHot(true);
    m_self.SetTimer(m_hoverTimer, kHoverMs);
}

bool CCoolSkinnable::hoverTick(std::uintptr_t id) {
    if (!m_hoverTimer || id != m_hoverTimer)
        return false;
    Point cursor;
    getCursorPos(&cursor);
    Rect window = m_self.GetWindowRect();
    // Both the cursor and the window rectangle are in screen coordinates. A window hidden under a
    // resting pointer also stops being hot.
    if (!ptInRect(window, cursor) || !m_self.IsWindowVisible()) {
        m_self.KillTimer(m_hoverTimer);
        setHot(false);
    }
    return true;
}

void CCoolSkinnable::setHot(bool hot) {
    if (hot == m_hot)
        return;
    // Set before OnHotChanged, because overrides read isHot() to learn which way the state went.
    m_hot = hot;
    if (!hot)
        sendMessageString(0, {});
    else if (AnnouncesHot())
        sendMessageString(m_hint.empty() ? m_self.GetDlgCtrlID() : 0, m_hint);
    OnHotChanged();
}

void CCoolSkinnable::recordLayout() {
    Hwnd parent = m_self.GetParent();
    // Runs at each paint but records once, since the flag is cleared at the end. Without a parent
    // the flag stays set and a later paint tries again. For a child at (10, 20) to (110, 50) in a
    // 300 by 200 parent the record is 100 by 30 with margins 190 and 150.
    if (!(m_layout.flags & kNotRecorded) || !parent || !(m_self.GetStyle() & WS_CHILD))
        return;
    Rect r = m_self.GetRectInParent();
    Rect outer;
    getClientRect(parent, &outer);
    m_layout.left = r.left;
    m_layout.top = r.top;
    m_layout.width = r.width();
    m_layout.height = r.height();
    m_layout.rightMargin = outer.right - r.right;
    m_layout.bottomMargin = outer.bottom - r.bottom;
    m_layout.flags &= ~kNotRecorded;
}

bool CCoolSkinnable::drawParentBackground(const fw::CDC& dc) {
    if (!(m_self.GetStyle() & WS_CHILD))
        return false;
    for (Hwnd parent = m_self.GetParent(); parent; parent = getParent(parent)) {
        GdiHandle bitmap = nullptr;
        Point origin;
        CCoolSkinnable* container = skinnable(parent);
        // A skinnable parent is asked directly; another window through the messages.
        bool answered =
            container ? container->CoolGetBkBitmap(&bitmap) &&
                            container->CoolGetBkOrigin(m_self.GetSafeHwnd(), &origin)
                      : sendMessage(parent, WM_COOL_GETBKBITMAP, 0, reinterpret_cast<LParam>(&bitmap)) &&
                            sendMessage(parent, WM_COOL_GETBKORIGIN, m_self.GetSafeHwnd(),
                                        reinterpret_cast<LParam>(&origin));
        if (answered && bitmap) {
            fw::CBitmapDC source = fw::CBitmapDC::adopting(bitmap);
            Rect client = m_self.GetClientRect();
            // The origin is the bitmap's corner seen from this window, so its negative is the
            // source point. With the bitmap's corner at (-40, -30), copying starts at (40, 30) in
            // the bitmap.
            dc.BitBlt(0, 0, client.width(), client.height(), source, -origin.x, -origin.y);
            return true;
        }
        // The climb ends at the first window that is not a child, because the parent of a
        // top-level window is its owner, which does not lie behind it.
        if (!(getWindowLong(parent, GWL_STYLE) & WS_CHILD))
            break;
    }
    return false;
}

void CCoolSkinnable::selectFont(const fw::CDC& dc) const {
    if (GdiHandle font = m_self.GetFont())
        dc.SelectObject(font);
}

void CCoolSkinnable::paintBuffered(const std::function<void(const CCoolDC& dc, const Rect& client)>& paint) {
    recordLayout();
    fw::CPaintDC target(m_self.GetSafeHwnd());
    Rect client = m_self.GetClientRect();
    if (client.isEmpty())
        return;
    fw::CBitmapDC canvas(client.width(), client.height());
    {
        // The inner scope ends this DC before the finished canvas is copied to the window.
        CCoolDC dc(canvas.handle());
        selectFont(dc);
        paint(dc, client);
    }
    target.BitBlt(0, 0, client.width(), client.height(), canvas, 0, 0);
}

LResult CCoolSkinnable::defaultQuietly(std::uint32_t message, WParam wParam, LParam lParam) {
    // Remembered so that a window that was already hidden is not shown by the restore below.
    bool visible = m_self.GetStyle() & WS_VISIBLE;
    if (visible)
        m_self.ModifyStyle(WS_VISIBLE, 0);
    LResult result = m_self.DefWindowProc(message, wParam, lParam);
    // The window's procedure can run code that destroys the window, so its existence is checked
    // again before each use.
    if (visible && m_self.IsWindow())
        m_self.ModifyStyle(0, WS_VISIBLE);
    if (m_self.IsWindow()) {
        m_self.Invalidate(false);
        // A transparent control shows what lies under it: that part of the parent goes too.
        if (m_self.GetExStyle() & WS_EX_TRANSPARENT) {
            Rect under = m_self.GetRectInParent();
            invalidateRect(m_self.GetParent(), &under, false);
        }
    }
    return result;
}

CCoolSkinnable* skinnable(Hwnd window) {
    // A cross-cast between two bases of one object: the framework window and its skin side are
    // unrelated types, so a static cast would not do. A null pointer stays null.
    return dynamic_cast<CCoolSkinnable*>(fw::CWindow::FromHandle(window));
}

} // namespace cool
