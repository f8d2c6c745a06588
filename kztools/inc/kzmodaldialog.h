#pragma once

// KzModalDialog: the root of a control tree and the toolkit's only class with a system window. It
// turns the window's messages into dispatch calls on the tree, owns focus and mouse capture, and
// runs a modal message loop that returns a result code: -1 when the system closed the window, the
// id of an activated default or cancel button, or whatever endModal was given.
//
// Ownership: the store and the owner window belong to the caller; the store must outlive the
// dialog. The dialog owns its window and its children, and holds a reference on the captured
// control. The focused control is a plain pointer, cleared when that control goes away; so are
// the controls an open popup remembers. Popups still open when the dialog goes are closed first.
//
// Threads: build, run and destroy the dialog on one thread; its window belongs to that thread and
// the modal loop dispatches all of that thread's messages.

#include "kztools/inc/kzcontrol.h"
#include "kztools/inc/kzfont.h"
#include "kztools/inc/kzrect.h"
#include "kztools/inc/kzstring.h"
#include "platform/base/callconv.h"

#include <cstdint>

class KzPainter;
class KzResourceStore;

class KzModalDialog : public KzControl {
public:
    // Owner value meaning "no owner". Null or a stale handle mean the foreground window instead.
    static constexpr uintptr_t kNoOwner = uintptr_t(-1);
    static constexpr const char* kWindowClass = "KzModalDialog";
    static constexpr int32_t kResultClosed = -1;
    static constexpr uint32_t kPostedMessage = 0x0400 + 1; // WM_USER + 1
    static constexpr uint32_t kIdleSleepMs = 20;

    // Cursor kinds of setCursor.
    enum Cursor : int32_t {
        CursorNone = 0,
        CursorArrow = 1,
        CursorWait = 2,
        CursorSizeNwse = 3,
        CursorSizeNs = 4,
        CursorSizeNesw = 5,
        CursorSizeWe = 6,
    };

    // Without a store no window is made, and doModal returns 0 at once.
    KzModalDialog(KzResourceStore* store, uintptr_t ownerWindow, int32_t textId, const KzRect& rect);
    // From a stream record: the control record, then window rect and font.
    KzModalDialog(KzResourceStore* store, uintptr_t ownerWindow, KzByteBuffer& record);
    ~KzModalDialog() override;

    // Shows the window, disables the owner and handles the thread's messages (sleeping 20 ms while
    // there are none) until endModal; then hides, re-enables and raises the owner. 0 at once
    // without a window.
    int32_t doModal();
    void endModal(int32_t code);
    void setCursor(int32_t kind);
    // Activation as WM_ACTIVATE reports it; losing it cancels the capture.
    void setActive(bool active);

    // --- Root-only state ---
    KzControl* focusedControl() const { return m_focused; }
    // Null is ignored. The old control gets onKillFocus, the new one onSetFocus.
    void setFocus(KzControl* control);
    // Takes the control out of the tree, moving the focus on and releasing its capture.
    void removeControl(KzControl* control);
    // The control and everything below it are going away (destroy and the destructor call this):
    // the focus is forgotten when it is among them, a capture held among them is let go without
    // deleting anyone, and open popups forget them too.
    void forgetControl(KzControl* control);

    // --- KzControl ---
    bool setCapture(KzControl* control) override;
    void releaseCapture(KzControl* control) override;
    KzControl* getCapture() const override { return m_captured; }
    KzControl* getRoot() const override;
    void setText(const char* text) override;
    void setEnabled(bool enabled) override;
    void setVisible(bool visible) override;
    void onRectChanged() override;
    int32_t typeCode() const override { return KzTypeModalDialog; }
    void writeRecord(KzByteBuffer& buffer) const override;

    // Added virtual slot: fills the rect with palette colour 0 when a store is present.
    virtual void eraseBackground(KzPainter& painter, const KzRect& rect);

    KzResourceStore* resourceStore() const { return m_store; }
    uintptr_t window() const { return m_window; }
    uintptr_t ownerWindow() const { return m_owner; }
    const KzRect& windowRect() const { return m_windowRect; }
    const KzFont& font() const { return m_font; }
    int32_t result() const { return m_result; }
    int32_t cursor() const { return m_cursor; }
    bool isActive() const { return m_active != 0; }
    bool isDone() const { return m_done != 0; }
    // The three names of a dialog built in code: ..._<id>, ..._<id>.h, ..._<id>.cpp.
    const KzString& className() const { return m_className; }
    const KzString& headerName() const { return m_headerName; }
    const KzString& sourceName() const { return m_sourceName; }

    // Character handling: Tab (without Ctrl and Alt) moves the focus, anything else is dispatched.
    void handleChar(int32_t character, bool shift, bool ctrl, bool alt);

private:
    using KeyDispatch = bool (KzControl::*)(int32_t, bool, bool, bool);

    static intptr_t PLATFORM_CALLBACK windowProc(uintptr_t window, uint32_t message, uintptr_t wParam,
                                                 intptr_t lParam);
    intptr_t handleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
    void handleKey(uint32_t message, uintptr_t wParam, intptr_t lParam);
    void handleMouse(KzMouseEvent event, uintptr_t wParam, intptr_t lParam);
    // The focused control's subtree first, then the whole tree.
    bool dispatchToFocus(KeyDispatch dispatch, int32_t key, bool shift, bool ctrl, bool alt);
    void createWindow(uintptr_t ownerWindow);
    void runLoop();
    void moveFocus(bool backward);
    KzControl* focusableAt(int32_t index) const;
    void paintWindow();
    void eraseWindow(uintptr_t dc);
    // The captured control gets onCancelMode, then the capture is released.
    void cancelCapture();
    // Ends the capture without onCancelMode and without deleting the control.
    void dropCapture();
    // Tells every open popup among the children that the control and its subtree go.
    void forgetInPopups(KzControl* control);
    void closePopups();

    KzString m_className;
    KzString m_headerName;
    KzString m_sourceName;
    int32_t m_cursor = CursorArrow;
    KzResourceStore* m_store = nullptr;
    uintptr_t m_owner = 0;
    uintptr_t m_window = 0;
    KzRect m_windowRect;
    int32_t m_result = 0;
    KzFont m_font;
    KzControl* m_captured = nullptr;
    KzControl* m_focused = nullptr;
    uint8_t m_active = 0;
    uint8_t m_done = 0;
};
