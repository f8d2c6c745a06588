#pragma once

// Fixture for the window core's tests: a resource store with the start palette, a shown dialog,
// a recording test control, and helpers that inject input and pump the thread's messages through
// the dialog's own window procedure until nothing is left.

#include "kztools/inc/kzcontrol.h"
#include "kztools/inc/kzmodaldialog.h"
#include "kztools/inc/kzpainter.h"
#include "kztools/inc/kzresourcestore.h"
#include "platform/gdi/gdi.h"
#include "platform/window/input.h"
#include "platform/window/message.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kztest {

using namespace platform;

// Every event a TestControl heard, as "label:event".
using EventLog = std::vector<std::string>;

// A control that logs what it hears and answers with what the test chose. Paints its rect in its
// palette colour when it has one.
class TestControl : public KzControl {
public:
    TestControl(EventLog* log, const char* label, const KzRect& rect, bool focusable = false)
        : KzControl(0, rect), m_log(log), m_label(label), m_focusable(focusable) {
        if (focusable)
            setTabStop(true);
    }
    // From a stream record, for the record tests.
    TestControl(KzResourceStore* store, KzByteBuffer& record, uintptr_t owner)
        : KzControl(record, store, owner), m_log(nullptr), m_focusable(tabStop()) {}
    ~TestControl() override { note("deleted"); }

    int32_t typeCode() const override { return 99; }
    bool canFocus() const override { return m_focusable; }

    bool onChar(int32_t c, bool shift, bool ctrl, bool alt) override {
        return note("char " + std::to_string(c) + modifiers(shift, ctrl, alt));
    }
    bool onKeyDown(int32_t key, bool shift, bool ctrl, bool alt) override {
        return note("keydown " + std::to_string(key) + modifiers(shift, ctrl, alt));
    }
    bool onKeyUp(int32_t key, bool shift, bool ctrl, bool alt) override {
        return note("keyup " + std::to_string(key) + modifiers(shift, ctrl, alt));
    }
    bool onMouseMove(int32_t x, int32_t y, bool, bool, bool, bool) override { return mouse("move", x, y); }
    bool onMouseDown(int32_t x, int32_t y, bool, bool, bool, bool) override { return mouse("down", x, y); }
    bool onMouseUp(int32_t x, int32_t y, bool, bool, bool, bool) override { return mouse("up", x, y); }
    bool onDoubleClick(int32_t x, int32_t y, bool, bool, bool, bool) override {
        return mouse("dblclk", x, y);
    }
    void onSetFocus() override { note("setfocus"); }
    void onKillFocus() override { note("killfocus"); }
    void onCancelMode() override { note("cancelmode"); }
    void paint(KzPainter& painter) override {
        if (paintColour >= 0)
            painter.fillRectIndex(rect(), paintColour);
    }

    bool handles = true;
    int32_t paintColour = -1;

private:
    static std::string modifiers(bool shift, bool ctrl, bool alt) {
        return std::string(shift ? " shift" : "") + (ctrl ? " ctrl" : "") + (alt ? " alt" : "");
    }
    bool mouse(const char* what, int32_t x, int32_t y) {
        return note(std::string(what) + " " + std::to_string(x) + "," + std::to_string(y));
    }
    bool note(const std::string& event) {
        if (m_log)
            m_log->push_back(m_label + ":" + event);
        return handles;
    }

    EventLog* m_log;
    std::string m_label;
    bool m_focusable;
};

// A dialog whose onPosted ends the modal loop with the value, so tests can stop doModal from the
// queue.
class TestDialog : public KzModalDialog {
public:
    using KzModalDialog::KzModalDialog;
    void onPosted(intptr_t value) override {
        posted.push_back(value);
        if (whilePosted)
            whilePosted();
        if (endOnPost)
            endModal(int32_t(value));
    }
    std::vector<intptr_t> posted;
    bool endOnPost = true;
    std::function<void()> whilePosted;
};

// Takes and handles every message of the thread, WM_PAINT included, until none is left.
inline void pump() {
    Msg msg;
    while (peekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        translateMessage(msg);
        dispatchMessage(msg);
    }
}

inline void pressKey(uint32_t virtualKey) {
    injectKey(virtualKey, true);
    injectKey(virtualKey, false);
}

// Holds modifier down around a key press.
inline void chord(uint32_t modifier, uint32_t virtualKey) {
    injectKey(modifier, true);
    pressKey(virtualKey);
    injectKey(modifier, false);
}

class DialogTest : public ::testing::Test {
protected:
    static constexpr KzRect kWindowRect{40, 30, 200, 120};

    void SetUp() override {
        dialog = std::make_unique<TestDialog>(&store, KzModalDialog::kNoOwner, 0, kWindowRect);
        ASSERT_NE(dialog->window(), 0u);
    }
    void TearDown() override {
        releaseCapture();
        for (uint32_t vk : {VK_SHIFT, VK_CONTROL, VK_MENU}) {
            if (getAsyncKeyState(vk) & 0x8000)
                injectKey(vk, false);
        }
        dialog.reset();
        pump();
    }

    // Shows the dialog (making it active and the foreground window) and settles.
    void show() {
        showWindow(dialog->window(), SW_SHOW);
        pump();
    }

    TestControl* add(KzControl* parent, const char* label, const KzRect& rect, bool focusable = false) {
        auto* control = new TestControl(&log, label, rect, focusable);
        parent->addChild(control);
        return control;
    }

    void click(int32_t x, int32_t y) {
        injectMouseButton(dialog->window(), MouseButton::Left, true, x, y);
        injectMouseButton(dialog->window(), MouseButton::Left, false, x, y);
        pump();
    }

    KzResourceStore store;
    std::unique_ptr<TestDialog> dialog;
    EventLog log;
};

} // namespace kztest
