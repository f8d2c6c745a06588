/*
 * Drives a real dialog window with injected input and records which notifications come back.
 * DialogTest builds a RecordingDialog on its own store; a test adds controls, calls show() and
 * then uses the mouse and key helpers. Those inject at system level and pump at once, so the
 * effects of a step are in place when the helper returns. The dialog's overrides append to
 * `heard`, which a test compares with an expected list. Controls have to be added before show(),
 * which numbers the tab order, picks the focus and paints.
 */
#pragma once

// A real dialog for the control tests: a store with the start palette and a few captions, a
// dialog window made active, input injected as the system would deliver it, and the thread's
// messages pumped like the modal loop does. The dialog records every notification reaching it.

#include "kztools/inc/kzcontrol.h"
#include "kztools/inc/kzmodaldialog.h"
#include "kztools/inc/kzresourcestore.h"
#include "kztools/inc/kzstringresource.h"
#include "platform/gdi/surface.h"
#include "platform/gdi/window_surface.h"
#include "platform/time/time.h"
#include "platform/window/input.h"
#include "platform/window/message.h"
#include "platform/window/window.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kztest {

struct Heard {
    std::string what; // "value", "selection", "checkbox", "radio", "selected", "deselected", "notify"
    int32_t id = 0;   // the sender
    int32_t code = 0; // onNotify's code
    // Compares all three fields, so a test can check a whole list of notifications with one
    // EXPECT_EQ.
    bool operator==(const Heard&) const = default;
};

// gtest finds this when an expectation fails and prints an entry as, for example, {notify 7 3}
// instead of raw bytes.
inline std::ostream& operator<<(std::ostream& out, const Heard& heard) {
    return out << "{" << heard.what << " " << heard.id << " " << heard.code << "}";
}

class RecordingDialog : public KzModalDialog {
public:
    static constexpr KzRect kWindowRect{100, 100, 320, 240};

    explicit RecordingDialog(KzResourceStore* store) : KzModalDialog(store, kNoOwner, 0, kWindowRect) {}

    void onValueChanged(KzControl* sender) override { note("value", sender); }
    void onSelectionChanged(KzControl* sender) override { note("selection", sender); }
    void onCheckBoxClicked(KzControl* sender) override { note("checkbox", sender); }
    void onRadioClicked(KzControl* sender) override { note("radio", sender); }
    void onPaneSelected(KzControl* pane) override { note("selected", pane); }
    void onPaneDeselected(KzControl* pane) override { note("deselected", pane); }
    void onNotify(int32_t code, KzControl* sender, int32_t, int32_t) override {
        note("notify", sender, code);
    }

    // Grows from construction on and is not emptied by show(), so a test that wants just the
    // effects of one step clears it first.
    std::vector<Heard> heard;

private:
    // A null sender is recorded as id 0 instead of being dereferenced. The code stays 0 except for
    // onNotify, which passes its own.
    void note(const char* what, KzControl* sender, int32_t code = 0) {
        heard.push_back({what, sender ? sender->id() : 0, code});
    }
};

inline constexpr uint32_t kCaptionOk = 1;
inline constexpr uint32_t kCaptionCancel = 2;

class DialogTest : public ::testing::Test {
protected:
    DialogTest() {
        m_store.addString("ok", kCaptionOk)->setText("OK");
        m_store.addString("cancel", kCaptionCancel)->setText("Cancel");
        dialog = std::make_unique<RecordingDialog>(&m_store);
    }

    // Hands the control back with its own type, so a test can create, add and keep it in one
    // expression.
    template <typename T> T* add(T* control) {
        dialog->addChild(control);
        return control;
    }

    // Shows and activates the window, focuses the first control in tab order and paints.
    void show() {
        platform::showWindow(window(), platform::SW_SHOW);
        dialog->renumberTabOrder();
        if (KzControl* first = dialog->firstFocusable())
            dialog->setFocus(first);
        pump();
    }

    platform::Hwnd window() const { return dialog->window(); }

    // Handles everything queued, painting included; with a duration keeps doing so until it ends.
    void pump(uint32_t milliseconds = 0) {
        uint32_t start = platform::tickCount();
        for (;;) {
            platform::Msg msg;
            while (platform::peekMessage(&msg, 0, 0, 0, platform::PM_REMOVE)) {
                platform::translateMessage(msg);
                platform::dispatchMessage(msg);
            }
            // The unsigned difference stays right when the tick count wraps past zero. With 0
            // milliseconds the condition holds at once, so the queue is drained a single time.
            if (platform::tickCount() - start >= milliseconds)
                return;
            platform::sleepMs(2);
        }
    }

    using Button = platform::MouseButton;
    void press(int32_t x, int32_t y, Button button = Button::Left) { mouse(button, true, x, y); }
    void release(int32_t x, int32_t y, Button button = Button::Left) { mouse(button, false, x, y); }
    void move(int32_t x, int32_t y) {
        platform::injectMouseMove(window(), x, y);
        pump();
    }
    // The press is fully handled before the release is injected, so a capture or redraw caused by
    // the press is already in effect.
    void click(int32_t x, int32_t y, Button button = Button::Left) {
        press(x, y, button);
        release(x, y, button);
    }
    void keyDown(uint32_t vk) {
        platform::injectKey(vk, true);
        pump();
    }
    void keyUp(uint32_t vk) {
        platform::injectKey(vk, false);
        pump();
    }
    void key(uint32_t vk) {
        keyDown(vk);
        keyUp(vk);
    }

    // Pending paint messages are handled first, otherwise the colour could be stale. Without a
    // surface the result is CLR_INVALID.
    platform::ColorRef pixel(int32_t x, int32_t y) {
        pump();
        auto surface = platform::windowSurface(window());
        return surface ? surface->pixel(x, y) : platform::CLR_INVALID;
    }
    platform::ColorRef palette(int32_t index) const { return m_store.paletteColour(index).windowsValue(); }

    arcus_test::TempMachine m_machine;
    KzResourceStore m_store;
    // Declared last so that it is destroyed first, while the store it points to is still alive.
    std::unique_ptr<RecordingDialog> dialog;

private:
    void mouse(Button button, bool down, int32_t x, int32_t y) {
        platform::injectMouseButton(window(), button, down, x, y);
        pump();
    }
};

} // namespace kztest
