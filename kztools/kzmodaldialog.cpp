// KzModalDialog: construction, the root's focus and capture, and the modal loop.

#include "kztools/inc/kzmodaldialog.h"

#include "kztools/inc/kzpainter.h"
#include "kztools/inc/kzpopup.h"
#include "kztools/inc/kzresourcestore.h"
#include "platform/time/time.h"
#include "platform/window/input.h"
#include "platform/window/message.h"
#include "platform/window/window.h"

using namespace platform;

KzModalDialog::KzModalDialog(KzResourceStore* store, uintptr_t ownerWindow, int32_t textId,
                             const KzRect& rect)
    : KzControl(textId, rect), m_store(store), m_windowRect(rect) {
    m_className.format("KzModalDialog_%d", id());
    m_headerName.format("KzModalDialog_%d.h", id());
    m_sourceName.format("KzModalDialog_%d.cpp", id());
    resolveText();
    createWindow(ownerWindow);
}

KzModalDialog::KzModalDialog(KzResourceStore* store, uintptr_t ownerWindow, KzByteBuffer& record)
    : KzControl(record, store, ownerWindow), m_store(store) {
    record.readInt32(m_windowRect.x);
    record.readInt32(m_windowRect.y);
    record.readInt32(m_windowRect.width);
    record.readInt32(m_windowRect.height);
    m_font.read(record);
    createWindow(ownerWindow);
}

KzModalDialog::~KzModalDialog() {
    // An open list tells its box while both are whole; later it would reach a half-destroyed dialog.
    closePopups();
    releaseCapture(nullptr);
    m_focused = nullptr;
    if (!m_window)
        return;
    setWindowLong(m_window, GWL_USERDATA, 0);
    destroyWindow(m_window);
    m_window = 0;
}

void KzModalDialog::createWindow(uintptr_t ownerWindow) {
    m_result = 0;
    m_focused = nullptr;
    m_captured = nullptr;
    m_window = 0;
    m_active = 0;
    // Window rects, stored ones above all, stay where no edge computed from them overflows.
    m_windowRect = m_windowRect.withinCoordinateRange();
    if (isWindow(ownerWindow))
        m_owner = ownerWindow;
    else if (ownerWindow == kNoOwner)
        m_owner = 0;
    else
        m_owner = getForegroundWindow(); // null or stale: whatever the user is looking at
    if (!m_store)
        return;
    WindowClass windowClass;
    windowClass.name = kWindowClass;
    windowClass.proc = &KzModalDialog::windowProc;
    windowClass.style = CS_CLASSDC;
    registerClass(windowClass); // already registered by an earlier dialog: fine
    Hwnd window = createWindowEx(WS_EX_NOPARENTNOTIFY, kWindowClass, text().c_str(), 0, 0, 0, 1, 1, m_owner);
    if (!window)
        return;
    m_window = window;
    setWindowLong(window, GWL_USERDATA, reinterpret_cast<intptr_t>(this));
    setWindowText(window, text().c_str());
    setWindowPos(window, 0, m_windowRect.x, m_windowRect.y, m_windowRect.width, m_windowRect.height,
                 SWP_NOZORDER);
    setRect(m_windowRect);
}

// --- Modal loop ---

int32_t KzModalDialog::doModal() {
    setCursor(CursorArrow);
    m_result = 0;
    if (!m_window)
        return 0;
    renumberTabOrder();
    if (KzControl* first = firstFocusable())
        setFocus(first);
    if (m_owner)
        enableWindow(m_owner, false);
    showWindow(m_window, SW_SHOW);
    m_done = 0;
    runLoop();
    showWindow(m_window, SW_HIDE);
    if (m_owner) {
        enableWindow(m_owner, true);
        setForegroundWindow(m_owner);
    }
    return m_result;
}

void KzModalDialog::runLoop() {
    Msg msg;
    while (!m_done) {
        // A window destroyed behind our back can never end the loop by itself.
        if (!isWindow(m_window)) {
            m_window = 0;
            m_result = kResultClosed;
            return;
        }
        while (!peekMessage(&msg, 0, 0, 0, PM_NOREMOVE))
            sleepMs(kIdleSleepMs);
        do {
            int got = getMessage(&msg, 0, 0, 0);
            if (got > 0) {
                translateMessage(msg);
                dispatchMessage(msg);
            } else if (got == 0 && msg.hwnd) {
                // A quit message addressed to a window is the window's to handle (Alt+F4 posts
                // one); the thread's own quit message is consumed here.
                dispatchMessage(msg);
            }
        } while (peekMessage(&msg, 0, 0, 0, PM_NOREMOVE));
    }
}

void KzModalDialog::endModal(int32_t code) {
    m_result = code;
    m_done = 1;
}

void KzModalDialog::setCursor(int32_t kind) {
    static constexpr Hcursor kCursors[] = {0,          IDC_ARROW,    IDC_WAIT,   IDC_SIZENWSE,
                                           IDC_SIZENS, IDC_SIZENESW, IDC_SIZEWE, IDC_SIZENWSE,
                                           IDC_SIZENS, IDC_SIZENESW, IDC_SIZEWE};
    if (kind < 0 || kind >= int32_t(std::size(kCursors)))
        return;
    platform::setCursor(kind == CursorNone ? 0 : loadCursor(kCursors[kind]));
    m_cursor = kind;
}

void KzModalDialog::setActive(bool active) {
    if (active == isActive())
        return;
    m_active = active;
    if (!active)
        cancelCapture();
    // The focus rectangle is drawn only while active.
    if (m_focused)
        m_focused->invalidate(false);
}

void KzModalDialog::cancelCapture() {
    if (m_captured)
        m_captured->onCancelMode();
    releaseCapture(nullptr);
}

// --- Focus and capture ---

void KzModalDialog::setFocus(KzControl* control) {
    if (!control)
        return;
    if (KzControl* old = m_focused) {
        old->invalidate(true);
        old->onKillFocus();
    }
    m_focused = control;
    control->invalidate(true);
    control->onSetFocus();
}

namespace {

bool inSubtree(const KzControl* control, const KzControl* ancestor) {
    return control && control->isWithin(ancestor);
}

// No virtual call: the control looked at may be one whose destructor is running.
KzPopup* openPopup(KzControl* control) {
    auto* popup = dynamic_cast<KzPopup*>(control);
    return popup && popup->isOpen() ? popup : nullptr;
}

} // namespace

void KzModalDialog::removeControl(KzControl* control) {
    if (!control || control == this)
        return;
    bool wasFocused = inSubtree(m_focused, control);
    bool heldCapture = inSubtree(m_captured, control);
    // The caller may delete what it took out, and then nobody could reach us to say so.
    forgetInPopups(control);
    removeFromTree(control);
    if (wasFocused) {
        m_focused = nullptr;
        if (KzControl* next = firstFocusable()) {
            m_focused = next;
            next->invalidate(true);
            next->onSetFocus();
        }
    }
    if (heldCapture)
        releaseCapture(nullptr);
}

void KzModalDialog::forgetControl(KzControl* control) {
    if (!control)
        return;
    if (inSubtree(m_focused, control))
        m_focused = nullptr;
    // A captured control below keeps the mouse from everyone else once it is cut off from the
    // tree; its parent's list deletes it along with the rest.
    if (inSubtree(m_captured, control))
        dropCapture();
    forgetInPopups(control);
}

void KzModalDialog::forgetInPopups(KzControl* control) {
    for (int32_t i = 0; i < childCount(); ++i) {
        KzControl* node = child(i);
        if (node == control)
            continue;
        if (KzPopup* popup = openPopup(node))
            popup->forgetControl(control);
    }
}

void KzModalDialog::closePopups() {
    // Closing takes the popup out of the children, so look again from the start each time.
    for (int32_t i = 0; i < childCount();) {
        if (KzPopup* popup = openPopup(child(i))) {
            popup->closePopup();
            i = 0;
        } else {
            ++i;
        }
    }
}

void KzModalDialog::dropCapture() {
    KzControl* captured = m_captured;
    if (!captured)
        return;
    m_captured = nullptr;
    if (m_window && platform::getCapture() == m_window)
        platform::releaseCapture();
    captured->release();
}

bool KzModalDialog::setCapture(KzControl* control) {
    if (m_captured || !control)
        return false;
    control->retain();
    m_captured = control;
    if (m_window)
        platform::setCapture(m_window);
    return true;
}

void KzModalDialog::releaseCapture(KzControl* control) {
    KzControl* captured = m_captured;
    if (!captured || (control && control != captured))
        return;
    dropCapture();
    // A control taken out of the tree while it held the capture has nobody else to delete it.
    if (captured->isUnreferenced())
        delete captured;
}

KzControl* KzModalDialog::getRoot() const {
    return const_cast<KzModalDialog*>(this);
}

// --- KzControl overrides that also act on the window ---

void KzModalDialog::setText(const char* text) {
    KzControl::setText(text);
    if (m_window)
        setWindowText(m_window, storedText().c_str());
}

void KzModalDialog::setEnabled(bool enabled) {
    KzControl::setEnabled(enabled);
    if (m_window)
        enableWindow(m_window, enabled);
}

void KzModalDialog::setVisible(bool visible) {
    KzControl::setVisible(visible);
    if (visible)
        renumberTabOrder();
    if (m_window)
        showWindow(m_window, visible ? SW_SHOW : SW_HIDE);
}

void KzModalDialog::onRectChanged() {
    if (!m_window)
        return;
    Rect windowArea, clientArea;
    if (!getWindowRect(m_window, &windowArea) || !getClientRect(m_window, &clientArea))
        return;
    KzRect client = rect().withinCoordinateRange();
    int32_t frameWidth = windowArea.width() - clientArea.width();
    int32_t frameHeight = windowArea.height() - clientArea.height();
    moveWindow(m_window, windowArea.left, windowArea.top, client.width + frameWidth,
               client.height + frameHeight, true);
    getClientRect(m_window, &clientArea);
    storeRect(KzRect(0, 0, clientArea.width(), clientArea.height()));
}

void KzModalDialog::writeRecord(KzByteBuffer& buffer) const {
    KzControl::writeRecord(buffer);
    buffer.writeInt32(m_windowRect.x);
    buffer.writeInt32(m_windowRect.y);
    buffer.writeInt32(m_windowRect.width);
    buffer.writeInt32(m_windowRect.height);
    m_font.write(buffer);
}

void KzModalDialog::eraseBackground(KzPainter& painter, const KzRect& rect) {
    if (m_store)
        painter.fillRectIndex(rect, 0);
}
