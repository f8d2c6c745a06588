/*
 * Paints a container's background into one cached bitmap and spreads its colour set down the
 * window tree. A colour change or WM_SIZE discards the bitmap; the next erase, or a child asking
 * for it, has background() paint it again at the present client size. Colours travel by
 * synchronous messages to the direct children, and a child that is itself a container passes them
 * further when its render mode arrives. The bitmap belongs to the container, and children borrow
 * it.
 */
#include "cpl/cool/coolcontainer.h"

#include "cpl/cool/coolmessages.h"

namespace cool {

using namespace platform;

// Works in whole numbers on each axis separately. With a container 400 wide, its light at x 50 and
// a child from 100 to 200, the child's centre is 150, the pull is (150 - 50) * 100 / 400 = 25, and
// the result is 150 - 25 - 100 = 25, left of the child's own middle at 50.
Point childLightPoint(const Rect& child, int width, int height, Point light) {
    int left = child.left, top = child.top, right = child.right, bottom = child.bottom;
    int cx = (left + right) / 2, cy = (top + bottom) / 2;
    // A container without extent gives no share: the light stays at the child's centre.
    int x = cx - (width > 0 ? (cx - light.x) * (right - left) / width : 0) - left;
    int y = cy - top - (height > 0 ? (bottom - top) * (cy - light.y) / height : 0);
    return {x, y};
}

void paintContainerBackground(const CCoolDC& dc, const Rect& rect, const CCoolColorScheme& scheme) {
    if (scheme.reflections())
        dc.GradientRect(rect, scheme.GetColor(kBackgroundShadow), scheme.GetColor(kBackgroundHighlight),
                        scheme.GetLightPoint(), false);
    else
        dc.FillSolidRect(rect, scheme.GetColor(kBackground));
    GdiHandle picture = scheme.backgroundPicture();
    BitmapInfo info;
    if (!picture || !getObject(picture, info))
        return;
    fw::CBitmapDC source = fw::CBitmapDC::adopting(picture);
    // The picture is drawn at its own size from (0, 0), whatever rect is; a transparency of 55
    // blends it at opacity 200.
    Rect whole{0, 0, info.width, info.height};
    if (scheme.blendsPicture())
        dc.AlphaBlend(whole, source, whole, 255 - scheme.transparency());
    else
        dc.BitBlt(0, 0, info.width, info.height, source, 0, 0);
}

void GiveColorSet(Hwnd target, const CCoolColorScheme& scheme, Point lightPoint) {
    for (int i = 0; i < kColorCount; ++i)
        sendMessage(target, WM_COOL_SETCOLOR, static_cast<WParam>(i),
                    static_cast<LParam>(scheme.GetColor(i)));
    // The address of a parameter can be sent because sendMessage returns only after the target has
    // handled the message.
    sendMessage(target, WM_COOL_SETLIGHTPOINT, 0, reinterpret_cast<LParam>(&lightPoint));
    // This stays last: a container as target hands its colours on when the render mode arrives, so
    // the colours and light point must already be in place.
    sendMessage(target, WM_COOL_SETRENDERMODE, 0, static_cast<LParam>(scheme.GetRenderMode()));
    invalidateRect(target, nullptr, true);
}

void ApplyColorsToChildren(Hwnd container, const CCoolColorScheme& scheme) {
    Rect client;
    getClientRect(container, &client);
    for (Hwnd child = getWindow(container, GW_CHILD); child; child = getWindow(child, GW_HWNDNEXT)) {
        Rect r;
        getWindowRect(child, &r);
        Point corner{r.left, r.top};
        screenToClient(container, &corner);
        Rect inContainer = offsetRect(r, corner.x - r.left, corner.y - r.top);
        GiveColorSet(child, scheme,
                     childLightPoint(inContainer, client.width(), client.height(), scheme.GetLightPoint()));
    }
}

CCoolContainer::~CCoolContainer() {
    discardBackground();
}

void CCoolContainer::CoolSetRenderMode(std::uint32_t mode) {
    CCoolSkinnable::CoolSetRenderMode(mode);
    ApplyColorsToChildren();
}

void CCoolContainer::CoolSysColors() {
    CCoolSkinnable::CoolSysColors();
    ApplyColorsToChildren();
}

bool CCoolContainer::CoolGetBkBitmap(GdiHandle* bitmap) {
    if (!bitmap)
        return false;
    *bitmap = background();
    return *bitmap != nullptr;
}

bool CCoolContainer::CoolGetBkOrigin(Hwnd child, Point* origin) {
    if (!child || !origin || !isChild(window().GetSafeHwnd(), child))
        return false;
    Point corner{0, 0};
    clientToScreen(child, &corner);
    // Negated below, this is the container's corner as the child sees it: a child whose client
    // area starts at (30, 40) gets (-30, -40).
    window().ScreenToClient(corner);
    *origin = {-corner.x, -corner.y};
    return true;
}

void CCoolContainer::ApplyColorsToChildren() {
    // The qualifier is needed, since the member of the same name hides the free function here.
    cool::ApplyColorsToChildren(window().GetSafeHwnd(), scheme());
}

GdiHandle CCoolContainer::background() {
    Rect client = window().GetClientRect();
    Size size{client.width(), client.height()};
    if (size.cx <= 0 || size.cy <= 0)
        return nullptr;
    // discardBackground leaves the size as it was, so the handle has to be tested too.
    if (m_background && m_backgroundSize == size)
        return m_background;
    discardBackground();
    fw::CBitmapDC canvas(size.cx, size.cy);
    {
        // The inner scope ends this drawing context before the bitmap is taken out of its canvas.
        CCoolDC dc(canvas.handle());
        paintBackground(dc, client);
    }
    m_background = canvas.releaseBitmap();
    m_backgroundSize = size;
    return m_background;
}

void CCoolContainer::discardBackground() {
    if (m_background)
        deleteObject(m_background);
    m_background = nullptr;
}

void CCoolContainer::OnColorsChanged() {
    discardBackground();
    CCoolSkinnable::OnColorsChanged();
}

void CCoolContainer::paintBackground(const CCoolDC& dc, const Rect& client) {
    paintContainerBackground(dc, client, scheme());
}

void CCoolContainer::drawBackground(DcHandle dc) {
    GdiHandle bitmap = background();
    if (!bitmap)
        return;
    fw::CBitmapDC source = fw::CBitmapDC::adopting(bitmap);
    bitBlt(dc, 0, 0, m_backgroundSize.cx, m_backgroundSize.cy, source.handle(), 0, 0, SRCCOPY);
}

bool CCoolContainer::HandleContainerMessage(std::uint32_t message, WParam wParam, LParam lParam,
                                            LResult* result) {
    if (HandleCoolMessage(message, wParam, lParam, result))
        return true;
    switch (message) {
    case WM_ERASEBKGND:
        drawBackground(reinterpret_cast<DcHandle>(wParam));
        *result = 1;
        return true;
    case WM_SIZE:
        // The message is not ended here, so the owner's window procedure goes on with the resize;
        // the dialog then arranges its children.
        OnColorsChanged();
        return false;
    }
    return false;
}

} // namespace cool
