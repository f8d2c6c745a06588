// KzModalDialog: the window procedure, turning window messages into calls on the control tree.

#include "kztools/inc/kzmodaldialog.h"

#include "kztools/inc/kzpainter.h"
#include "platform/window/input.h"
#include "platform/window/message.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

using namespace platform;

namespace {

struct Modifiers {
    bool shift, ctrl, alt;
};

Modifiers keyModifiers() {
    // The high bit of the 16-bit key state means the key is down; the low bit is the toggle state
    // and must not count.
    auto down = [](uint32_t key) { return (getKeyState(key) & 0x8000) != 0; };
    return {down(VK_SHIFT), down(VK_CONTROL), down(VK_MENU)};
}

// The toolkit's key codes; -1 for keys the controls never see as key-down.
int32_t keyCode(WParam virtualKey) {
    switch (virtualKey) {
    case VK_LEFT:
        return KzKeyLeft;
    case VK_RIGHT:
        return KzKeyRight;
    case VK_UP:
        return KzKeyUp;
    case VK_DOWN:
        return KzKeyDown;
    case VK_PRIOR:
        return KzKeyPageUp;
    case VK_NEXT:
        return KzKeyPageDown;
    case VK_HOME:
        return KzKeyHome;
    case VK_END:
        return KzKeyEnd;
    case VK_DELETE:
        return KzKeyDelete;
    case VK_BACK:
        return KzKeyBackspace;
    // Character keys end up here as well; their text reaches the controls through WM_CHAR instead.
    default:
        return -1;
    }
}

// Returns false and leaves event unset for other messages. The event does not say which button
// changed; handleMouse() reads the buttons still held from wParam.
bool mouseEvent(uint32_t message, KzMouseEvent& event) {
    switch (message) {
    case WM_MOUSEMOVE:
        event = KzMouseEvent::Move;
        return true;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        event = KzMouseEvent::Down;
        return true;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        event = KzMouseEvent::Up;
        return true;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        event = KzMouseEvent::DoubleClick;
        return true;
    default:
        return false;
    }
}

KzRect fromEdges(const Rect& rect) {
    return KzRect::fromEdges(rect.left, rect.top, rect.right, rect.bottom);
}

} // namespace

LResult KzModalDialog::windowProc(Hwnd window, uint32_t message, WParam wParam, LParam lParam) {
    // The pointer is stored after createWindowEx() returns and zeroed before destroyWindow(), so
    // messages sent during creation or destruction take the default path and never reach a
    // half-built dialog.
    auto* dialog = reinterpret_cast<KzModalDialog*>(getWindowLong(window, GWL_USERDATA));
    if (!dialog || dialog->m_window != window)
        return defWindowProc(window, message, wParam, lParam);
    return dialog->handleMessage(message, wParam, lParam);
}

LResult KzModalDialog::handleMessage(uint32_t message, WParam wParam, LParam lParam) {
    KzMouseEvent mouse;
    if (mouseEvent(message, mouse)) {
        handleMouse(mouse, wParam, lParam);
        // The system's default handling follows even when a control has used the event; the same
        // holds for keys below.
        return defWindowProc(m_window, message, wParam, lParam);
    }
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_SYSKEYDOWN:
        handleKey(message, wParam, lParam);
        return defWindowProc(m_window, message, wParam, lParam);
    case WM_SETCURSOR:
        // The system asks again as the mouse moves, so the cursor last set is applied anew.
        // Returning 1 stops further processing that would replace it.
        setCursor(m_cursor);
        return 1;
    case WM_ACTIVATE:
        // The low word holds the activation state; the high word tells whether the window is
        // minimized and has to be masked off.
        setActive((wParam & 0xFFFF) != WA_INACTIVE);
        return defWindowProc(m_window, message, wParam, lParam);
    case WM_KILLFOCUS:
        // Without the keyboard focus no control may go on holding the mouse, so the captured one
        // is told to cancel.
        cancelCapture();
        return 0;
    case WM_PAINT:
        paintWindow();
        return 0;
    case WM_ERASEBKGND:
        eraseWindow(wParam);
        // Returning 0 leaves the window marked for erasing, so beginPaint() reports erase and
        // paintWindow() fills the background as well.
        return 0;
    case WM_CLOSE:
    case WM_QUIT:
        // This only sets the result and the done flag; the window is hidden after runLoop() has
        // noticed the flag.
        endModal(kResultClosed);
        return 0;
    case kPostedMessage:
        onPosted(lParam);
        return 1;
    default:
        return defWindowProc(m_window, message, wParam, lParam);
    }
}

void KzModalDialog::handleKey(uint32_t message, WParam wParam, LParam lParam) {
    Modifiers modifiers = keyModifiers();
    switch (message) {
    case WM_KEYDOWN: {
        int32_t key = keyCode(wParam);
        // Keys that keyCode() maps to -1 are dropped here.
        if (key >= 0)
            dispatchToFocus(&KzControl::dispatchKeyDown, key, modifiers.shift, modifiers.ctrl, modifiers.alt);
        return;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
        // Key-up passes the low byte of the virtual key, not the toolkit code that key-down uses.
        dispatchToFocus(&KzControl::dispatchKeyUp, int32_t(wParam & 0xFF), modifiers.shift, modifiers.ctrl,
                        modifiers.alt);
        return;
    case WM_CHAR:
    case WM_SYSCHAR:
        handleChar(int32_t(wParam), modifiers.shift, modifiers.ctrl, modifiers.alt);
        return;
    case WM_SYSKEYDOWN:
        // The message is posted, not handled on the spot: it returns through the modal loop to
        // handleMessage(), which ends the dialog.
        if (wParam == VK_F4 && (uint32_t(lParam) & KF_ALTCONTEXT))
            postMessage(m_window, WM_QUIT, 0, 0);
        return;
    default:
        return;
    }
}

void KzModalDialog::handleMouse(KzMouseEvent event, WParam wParam, LParam lParam) {
    int32_t x = int32_t(uint32_t(lParam) & 0xFFFF);
    int32_t y = int32_t((uint32_t(lParam) >> 16) & 0xFFFF);
    bool left = wParam & MK_LBUTTON, right = wParam & MK_RBUTTON;
    bool shift = wParam & MK_SHIFT, ctrl = wParam & MK_CONTROL;
    // The captured control hears the mouse wherever it is; its children only inside their rects.
    KzControl* target = m_captured ? m_captured : this;
    target->dispatchMouse(event, x, y, left, right, shift, ctrl);
}

bool KzModalDialog::dispatchToFocus(KeyDispatch dispatch, int32_t key, bool shift, bool ctrl, bool alt) {
    // The focused control is asked first. The dialog gets the key if that control declines it or
    // nothing has the focus.
    if (m_focused && (m_focused->*dispatch)(key, shift, ctrl, alt))
        return true;
    return (this->*dispatch)(key, shift, ctrl, alt);
}

void KzModalDialog::handleChar(int32_t character, bool shift, bool ctrl, bool alt) {
    if (character == '\t' && !ctrl && !alt) {
        // Whatever holds the mouse lets go first, so the focus and the capture never part: an open
        // list closes (choosing nothing) and gives the focus back to its box, which Tab leaves.
        cancelCapture();
        moveFocus(shift);
        return;
    }
    // Tab with Ctrl or Alt held is passed on like any other character.
    dispatchToFocus(&KzControl::dispatchChar, character, shift, ctrl, alt);
}

// Returns null for an unused tab index as well as for a control that is hidden, disabled or
// refuses the focus, so moveFocus() can step over gaps.
KzControl* KzModalDialog::focusableAt(int32_t index) const {
    KzControl* control = findByTabIndex(index);
    if (control && control->isEffectivelyVisible() && control->isEffectivelyEnabled() && control->canFocus())
        return control;
    return nullptr;
}

void KzModalDialog::moveFocus(bool backward) {
    int32_t highest = highestTabIndex();
    KzControl* found = nullptr;
    if (!backward) {
        // The search runs from the next index to the end, then wraps. With a highest index of 4
        // and the focus on 3 it tries 4, then 0 to 4. The second pass includes the focused
        // control, so it may find that one again.
        int32_t start = m_focused ? m_focused->tabIndex() + 1 : 0;
        for (int32_t index = start; index <= highest && !found; ++index)
            found = focusableAt(index);
        for (int32_t index = 0; index <= highest && !found; ++index)
            found = focusableAt(index);
    } else {
        // From index 0 the start is -1, so the first loop does not run and the search goes
        // straight to the highest index.
        int32_t start = m_focused ? m_focused->tabIndex() - 1 : highest;
        for (int32_t index = start; index >= 0 && !found; --index)
            found = focusableAt(index);
        for (int32_t index = highest; index >= 0 && !found; --index)
            found = focusableAt(index);
    }
    // If nothing can take the focus, it stays where it is.
    if (found)
        setFocus(found);
}

void KzModalDialog::paintWindow() {
    // beginPaint() clears the update region; it must be paired with endPaint() even when it gives
    // no device context, so that call stands outside the if.
    PaintInfo info = beginPaint(m_window);
    if (info.dc) {
        KzRect area = fromEdges(info.rect);
        KzPainter painter(m_store, reinterpret_cast<DcHandle>(info.dc), m_font);
        if (info.erase)
            eraseBackground(painter, area);
        paintTree(painter, area);
        // The painter must put the context's own objects back before endPaint() takes the context
        // away. The destructor calls end() again, which then does nothing.
        painter.end();
    }
    endPaint(m_window, info);
}

void KzModalDialog::eraseWindow(WParam dc) {
    Rect update;
    // The last argument asks for the rectangle without triggering another erase. With no update
    // area there is nothing to fill.
    if (!dc || !getUpdateRect(m_window, &update, false))
        return;
    KzPainter painter(m_store, reinterpret_cast<DcHandle>(dc));
    eraseBackground(painter, fromEdges(update));
}
