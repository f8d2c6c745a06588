#include "framework/window.h"

#include "framework/application.h"
#include "framework/windowmap.h"

#include "platform/dialog/dialog.h"
#include "platform/window/input.h"

namespace fw {

using namespace platform;

namespace {

// The library's own plain window class: every message goes to the object made with it.
constexpr const char* kPlainClass = "FwWindow";

CWindow*& windowBeingMade() {
    thread_local CWindow* window = nullptr;
    return window;
}

LResult PLATFORM_CALLBACK plainClassProc(Hwnd hwnd, std::uint32_t message, WParam wParam, LParam lParam) {
    // The object made the window: tie them before the first message is handled.
    if (CWindow* made = windowBeingMade(); made && !CWindow::FromHandle(hwnd)) {
        windowBeingMade() = nullptr;
        made->SubclassWindow(hwnd);
        return callWindowProc(hwnd, message, wParam, lParam);
    }
    return platform::defWindowProc(hwnd, message, wParam, lParam);
}

void registerPlainClass() {
    static const bool registered = [] {
        WindowClass windowClass;
        windowClass.name = kPlainClass;
        windowClass.proc = &plainClassProc;
        windowClass.cursor = IDC_ARROW;
        return registerClass(windowClass) != 0;
    }();
    (void)registered;
}

bool isReflected(std::uint32_t message) {
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_DRAWITEM:
        return true;
    }
    // The control colour messages, WM_CTLCOLORMSGBOX to WM_CTLCOLORSTATIC.
    return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}

} // namespace

LResult PLATFORM_CALLBACK routeMessage(Hwnd hwnd, std::uint32_t message, WParam wParam, LParam lParam) {
    CWindow* self = windowmap::find(hwnd);
    if (!self)
        return platform::defWindowProc(hwnd, message, wParam, lParam);
    return self->route(message, wParam, lParam);
}

CWindow::CWindow() = default;

CWindow::~CWindow() {
    if (!m_hWnd)
        return;
    if (m_madeHere && isWindow(m_hWnd)) {
        platform::destroyWindow(m_hWnd);
        return;
    }
    UnsubclassWindow();
}

bool CWindow::IsWindow() const {
    return m_hWnd && platform::isWindow(m_hWnd);
}

CWindow* CWindow::FromHandle(Hwnd window) {
    return windowmap::find(window);
}

bool CWindow::attach(Hwnd window) {
    if (!window || m_hWnd || !windowmap::add(window, this))
        return false;
    m_hWnd = window;
    return true;
}

bool CWindow::SubclassWindow(Hwnd window) {
    if (!attach(window))
        return false;
    m_previous = reinterpret_cast<WndProc>(
        setWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<std::intptr_t>(&routeMessage)));
    return true;
}

bool CWindow::SubclassDlgItem(int id, const CWindow& parent) {
    return SubclassWindow(getDlgItem(parent.m_hWnd, id));
}

Hwnd CWindow::UnsubclassWindow() {
    Hwnd window = m_hWnd;
    if (!window)
        return 0;
    if (m_previous && platform::isWindow(window))
        setWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<std::intptr_t>(m_previous));
    windowmap::remove(window);
    m_hWnd = 0;
    m_previous = nullptr;
    std::lock_guard lock(m_callsMutex);
    m_calls.clear();
    return window;
}

bool CWindow::Create(std::uint32_t exStyle, const char* className, const std::string& title,
                     std::uint32_t style, const Rect& rect, Hwnd parent, int id) {
    if (m_hWnd)
        return false;
    Hwnd made = 0;
    if (!className) {
        registerPlainClass();
        windowBeingMade() = this;
        made = createWindowEx(exStyle, kPlainClass, title, style, rect.left, rect.top, rect.width(),
                              rect.height(), parent, static_cast<std::uintptr_t>(id), nullptr);
        windowBeingMade() = nullptr;
    } else {
        made = createWindowEx(exStyle, className, title, style, rect.left, rect.top, rect.width(),
                              rect.height(), parent, static_cast<std::uintptr_t>(id), nullptr);
        if (made)
            SubclassWindow(made);
    }
    if (!made || m_hWnd != made)
        return false;
    m_madeHere = true;
    return true;
}

bool CWindow::DestroyWindow() {
    return m_hWnd && platform::destroyWindow(m_hWnd);
}

LResult CWindow::route(std::uint32_t message, WParam wParam, LParam lParam) {
    Message saved = m_current;
    m_current = {message, wParam, lParam};
    LResult result = WindowProc(message, wParam, lParam);
    m_current = saved;
    if (message == WM_NCDESTROY)
        detachAfterDestroy();
    return result;
}

void CWindow::detachAfterDestroy() {
    Hwnd window = m_hWnd;
    windowmap::remove(window);
    m_hWnd = 0;
    m_previous = nullptr;
    m_madeHere = false;
    {
        std::lock_guard lock(m_callsMutex);
        m_calls.clear();
    }
    // The program's main window gone: its message loop ends.
    if (CApplication* app = CApplication::current(); app && app->GetMainWnd() == this) {
        app->SetMainWnd(nullptr);
        postQuitMessage(0);
    }
    PostNcDestroy();
}

LResult CWindow::DefWindowProc(std::uint32_t message, WParam wParam, LParam lParam) {
    if (m_previous)
        return callWindowProc(m_previous, m_hWnd, message, wParam, lParam);
    return platform::defWindowProc(m_hWnd, message, wParam, lParam);
}

LResult CWindow::Default() {
    return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam);
}

LResult CWindow::reflect(std::uint32_t message, WParam wParam, LParam lParam, bool* handled) {
    *handled = false;
    Hwnd control = message == WM_NOTIFY && lParam ? reinterpret_cast<const NMHDR*>(lParam)->hwndFrom
                   : message == WM_DRAWITEM       ? getDlgItem(m_hWnd, static_cast<int>(wParam))
                                                  : static_cast<Hwnd>(lParam);
    CWindow* child = control && control != m_hWnd ? FromHandle(control) : nullptr;
    LResult result = 0;
    if (child && child->OnChildNotify(message, wParam, lParam, &result))
        *handled = true;
    return result;
}

LResult CWindow::WindowProc(std::uint32_t message, WParam wParam, LParam lParam) {
    if (isReflected(message)) {
        bool handled = false;
        LResult result = reflect(message, wParam, lParam, &handled);
        if (handled)
            return result;
    }
    LResult result = 0;
    switch (message) {
    case kPostedCallMessage:
        runCalls();
        return 0;
    case WM_COMMAND:
        return OnCommand(wParam, lParam) ? 0 : Default();
    case WM_NOTIFY:
        return OnNotify(wParam, lParam, &result) ? result : Default();
    case WM_TIMER:
        return OnTimer(wParam) ? 0 : Default();
    case WM_PAINT:
        return OnPaint() ? 0 : Default();
    case WM_ERASEBKGND:
        return OnEraseBkgnd(reinterpret_cast<DcHandle>(wParam), &result) ? result : Default();
    case WM_SIZE:
        result = Default();
        OnSize(static_cast<std::uint32_t>(wParam),
               static_cast<int>(loWord(static_cast<std::uintptr_t>(lParam))),
               static_cast<int>(hiWord(static_cast<std::uintptr_t>(lParam))));
        return result;
    case WM_SHOWWINDOW:
        result = Default();
        OnShowWindow(wParam != 0);
        return result;
    case WM_SYSCOMMAND:
        return OnSysCommand(wParam, lParam) ? 0 : Default();
    case WM_CLOSE:
        return OnClose() ? 0 : Default();
    case WM_DESTROY:
        OnDestroy();
        return Default();
    case WM_DEVICECHANGE:
        return OnDeviceChange(wParam, lParam, &result) ? result : Default();
    }
    return Default();
}

bool CWindow::OnCommand(WParam, LParam) {
    return false;
}

bool CWindow::OnNotify(WParam, LParam, LResult*) {
    return false;
}

bool CWindow::OnChildNotify(std::uint32_t, WParam, LParam, LResult*) {
    return false;
}

bool CWindow::OnTimer(std::uintptr_t) {
    return false;
}

bool CWindow::OnPaint() {
    return false;
}

bool CWindow::OnEraseBkgnd(DcHandle, LResult*) {
    return false;
}

void CWindow::OnSize(std::uint32_t, int, int) {}

void CWindow::OnShowWindow(bool) {}

bool CWindow::OnSysCommand(WParam, LParam) {
    return false;
}

bool CWindow::OnClose() {
    return false;
}

void CWindow::OnDestroy() {}

bool CWindow::OnDeviceChange(WParam, LParam, LResult*) {
    return false;
}

void CWindow::PostCall(std::function<void()> call) {
    {
        std::lock_guard lock(m_callsMutex);
        if (!m_hWnd)
            return;
        m_calls.push_back(std::move(call));
    }
    platform::postMessage(m_hWnd, kPostedCallMessage, 0, 0);
}

void CWindow::runCalls() {
    for (;;) {
        std::function<void()> call;
        {
            std::lock_guard lock(m_callsMutex);
            if (m_calls.empty())
                return;
            call = std::move(m_calls.front());
            m_calls.pop_front();
        }
        call();
    }
}

LResult CWindow::SendMessage(std::uint32_t message, WParam wParam, LParam lParam) const {
    return platform::sendMessage(m_hWnd, message, wParam, lParam);
}

bool CWindow::PostMessage(std::uint32_t message, WParam wParam, LParam lParam) const {
    return platform::postMessage(m_hWnd, message, wParam, lParam);
}

void CWindow::SetWindowText(const std::string& text) const {
    platform::setWindowText(m_hWnd, text);
}

std::string CWindow::GetWindowText() const {
    int length = platform::getWindowTextLength(m_hWnd);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    text.resize(static_cast<std::size_t>(platform::getWindowText(m_hWnd, text.data(), length + 1)));
    return text;
}

bool CWindow::ShowWindow(int command) const {
    return platform::showWindow(m_hWnd, command);
}

bool CWindow::IsWindowVisible() const {
    return platform::isWindowVisible(m_hWnd);
}

bool CWindow::EnableWindow(bool enable) const {
    return platform::enableWindow(m_hWnd, enable);
}

bool CWindow::IsWindowEnabled() const {
    return platform::isWindowEnabled(m_hWnd);
}

Hwnd CWindow::GetDlgItem(int id) const {
    return getDlgItem(m_hWnd, id);
}

int CWindow::GetDlgCtrlID() const {
    return getDlgCtrlID(m_hWnd);
}

Hwnd CWindow::GetParent() const {
    return getParent(m_hWnd);
}

Rect CWindow::GetClientRect() const {
    Rect rect;
    getClientRect(m_hWnd, &rect);
    return rect;
}

Rect CWindow::GetWindowRect() const {
    Rect rect;
    getWindowRect(m_hWnd, &rect);
    return rect;
}

Rect CWindow::GetRectInParent() const {
    Rect rect = GetWindowRect();
    if (!(GetStyle() & WS_CHILD))
        return rect;
    Point corner{rect.left, rect.top};
    screenToClient(GetParent(), &corner);
    return offsetRect(rect, corner.x - rect.left, corner.y - rect.top);
}

void CWindow::MoveWindow(const Rect& rect, bool repaint) const {
    platform::moveWindow(m_hWnd, rect.left, rect.top, rect.width(), rect.height(), repaint);
}

void CWindow::SetWindowPos(Hwnd insertAfter, int x, int y, int width, int height, std::uint32_t flags) const {
    platform::setWindowPos(m_hWnd, insertAfter, x, y, width, height, flags);
}

void CWindow::Invalidate(bool erase) const {
    platform::invalidateRect(m_hWnd, nullptr, erase);
}

Hwnd CWindow::SetFocus() const {
    return platform::setFocus(m_hWnd);
}

std::uintptr_t CWindow::SetTimer(std::uintptr_t id, std::uint32_t periodMs) const {
    return platform::setTimer(m_hWnd, id, periodMs, nullptr);
}

bool CWindow::KillTimer(std::uintptr_t id) const {
    return platform::killTimer(m_hWnd, id);
}

std::uint32_t CWindow::GetStyle() const {
    return static_cast<std::uint32_t>(getWindowLong(m_hWnd, GWL_STYLE));
}

std::uint32_t CWindow::GetExStyle() const {
    return static_cast<std::uint32_t>(getWindowLong(m_hWnd, GWL_EXSTYLE));
}

void CWindow::ModifyStyle(std::uint32_t remove, std::uint32_t add) const {
    setWindowLong(m_hWnd, GWL_STYLE, static_cast<std::intptr_t>((GetStyle() & ~remove) | add));
}

void CWindow::SetFont(GdiHandle font, bool redraw) const {
    SendMessage(WM_SETFONT, reinterpret_cast<WParam>(font), redraw ? 1 : 0);
}

GdiHandle CWindow::GetFont() const {
    return reinterpret_cast<GdiHandle>(SendMessage(WM_GETFONT));
}

void CWindow::ScreenToClient(Point& point) const {
    screenToClient(m_hWnd, &point);
}

std::uintptr_t CWindow::SetIcon(std::uintptr_t icon, bool big) const {
    return static_cast<std::uintptr_t>(
        SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, static_cast<LParam>(icon)));
}

void CWindow::CenterWindow() const {
    Rect window = GetWindowRect();
    Rect area{0, 0, 1024, 768};
    if (Hwnd owner = getOwner(m_hWnd); owner && platform::isWindowVisible(owner))
        getWindowRect(owner, &area);
    int x = area.left + (area.width() - window.width()) / 2;
    int y = area.top + (area.height() - window.height()) / 2;
    SetWindowPos(0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace fw
