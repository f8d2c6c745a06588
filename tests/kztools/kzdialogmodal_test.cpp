// The dialog's window and modal loop: owner rules, window fitting, result codes, the loop's
// treatment of quit messages, and the stream record.

#include "kzdialogfixture.h"

#include "kztools/inc/kzbytebuffer.h"
#include "kztools/inc/kzstringresource.h"

#include <cstring>

using namespace kztest;

namespace {

// Creates a top-level window that starts out hidden. A test that needs it in the foreground shows
// it, and the caller destroys it.
Hwnd makeOwner(const char* title) {
    WindowClass ownerClass{"KzTestOwner", defWindowProc, 0, 0};
    registerClass(ownerClass);
    Hwnd owner = createWindowEx(0, ownerClass.name, title, 0, 500, 500, 80, 60, 0);
    EXPECT_NE(owner, 0u);
    return owner;
}

// The rectangle mixes two measures: its position is the outer corner of the window, its size that
// of the client area, so the frame comes on top. rect() uses client coordinates and therefore
// starts at 0,0.
TEST_F(DialogTest, TheWindowFitsItsClientAreaToTheRect) {
    // The window carries a pointer to its dialog object, so the object must stay at the same
    // address for as long as the window exists.
    EXPECT_EQ(getWindowLong(dialog->window(), GWL_USERDATA), reinterpret_cast<intptr_t>(dialog.get()));
    Rect client, window;
    ASSERT_TRUE(getClientRect(dialog->window(), &client));
    ASSERT_TRUE(getWindowRect(dialog->window(), &window));
    EXPECT_EQ(client.width(), kWindowRect.width);
    EXPECT_EQ(client.height(), kWindowRect.height);
    EXPECT_EQ(window.left, kWindowRect.x);
    EXPECT_EQ(window.top, kWindowRect.y);
    EXPECT_EQ(dialog->rect(), KzRect(0, 0, kWindowRect.width, kWindowRect.height));
    EXPECT_EQ(getWindowLong(dialog->window(), GWL_EXSTYLE) & WS_EX_NOPARENTNOTIFY,
              intptr_t(WS_EX_NOPARENTNOTIFY));
    EXPECT_FALSE(isWindowVisible(dialog->window())) << "hidden until doModal";

    dialog->setRect({0, 0, 90, 70});
    ASSERT_TRUE(getClientRect(dialog->window(), &client));
    EXPECT_EQ(client, (Rect{0, 0, 90, 70}));
    ASSERT_TRUE(getWindowRect(dialog->window(), &window));
    EXPECT_EQ(window.left, kWindowRect.x) << "the top-left corner stays";
}

// The class, header and source names derive from the dialog's id, while the title is looked up in
// the store through the text id. Setting a text directly cuts that link, so textId() becomes 0.
TEST_F(DialogTest, DialogNamesAndTextFollowItsIdAndTheStringTable) {
    KzStringResource* caption = store.addString("caption");
    caption->setText("Settings");
    TestDialog named(&store, KzModalDialog::kNoOwner, int32_t(caption->id()), {0, 0, 50, 50});
    EXPECT_EQ(std::string(named.className().c_str()), "KzModalDialog_" + std::to_string(named.id()));
    EXPECT_STREQ(named.headerName().c_str(), (std::string(named.className().c_str()) + ".h").c_str());
    EXPECT_STREQ(named.sourceName().c_str(), (std::string(named.className().c_str()) + ".cpp").c_str());
    char title[32] = {};
    getWindowText(named.window(), title, sizeof title);
    EXPECT_STREQ(title, "Settings");
    named.setText("Other");
    getWindowText(named.window(), title, sizeof title);
    EXPECT_STREQ(title, "Other");
    EXPECT_EQ(named.textId(), 0);
}

// A valid window is taken as it is and kNoOwner means none. Null and a handle whose window is gone
// both fall back to the foreground window.
TEST(KzModalDialogOwner, OwnerRules) {
    Hwnd foreground = makeOwner("foreground");
    // Just this window is shown, so it remains the foreground window while the other two are
    // created.
    showWindow(foreground, SW_SHOW);
    ASSERT_EQ(getForegroundWindow(), foreground);
    Hwnd chosen = makeOwner("chosen");
    Hwnd stale = makeOwner("stale");
    // Leaves a handle value that no longer names a window.
    destroyWindow(stale);
    KzResourceStore store;

    const struct {
        const char* name;
        uintptr_t given;
        Hwnd owner;
    } cases[] = {
        {"a window", chosen, chosen},
        {"-1", KzModalDialog::kNoOwner, 0},
        {"null", 0, foreground},
        {"stale", stale, foreground},
    };
    for (const auto& c : cases) {
        KzModalDialog dialog(&store, c.given, 0, {0, 0, 10, 10});
        EXPECT_EQ(dialog.ownerWindow(), c.owner) << c.name;
        EXPECT_EQ(getOwner(dialog.window()), c.owner) << c.name;
    }
    destroyWindow(chosen);
    destroyWindow(foreground);
}

// A message is queued for the thread first. Had doModal() pumped, the message would be gone;
// finding it afterwards shows that the call returned 0 without entering the loop. The peek also
// removes it, so it does not leak into later tests.
TEST(KzModalDialogOwner, WithoutAStoreThereIsNoWindowAndDoModalReturnsAtOnce) {
    KzModalDialog dialog(nullptr, KzModalDialog::kNoOwner, 0, {0, 0, 10, 10});
    EXPECT_EQ(dialog.window(), 0u);
    postMessage(0, WM_USER + 7, 0, 0);
    EXPECT_EQ(dialog.doModal(), 0);
    Msg msg;
    EXPECT_TRUE(peekMessage(&msg, 0, 0, 0, PM_REMOVE)) << "the loop never ran";
}

TEST_F(DialogTest, DoModalShowsDisablesTheOwnerFocusesTheFirstControlAndReturnsTheCode) {
    Hwnd owner = makeOwner("owner");
    showWindow(owner, SW_SHOW);
    pump();
    {
        // The inner block ends the dialog's life before its owner is destroyed.
        TestDialog owned(&store, owner, 0, {0, 0, 60, 60});
        add(&owned, "unfocusable", {5, 5, 10, 10});
        TestControl* first = add(&owned, "first", {20, 5, 10, 10}, true);
        // Both start with the opposite of the expected value, so the checks fail if the callback
        // does not run.
        bool ownerEnabled = true, shown = false;
        KzControl* focused = nullptr;
        // Runs while the loop handles the posted message. The state has to be captured here,
        // because doModal() has undone it by the time it returns.
        owned.whilePosted = [&] {
            ownerEnabled = isWindowEnabled(owner);
            shown = isWindowVisible(owned.window());
            focused = owned.focusedControl();
        };
        for (int32_t code : {42, 43}) { // a dialog can run its loop again
            // Posted before the loop starts, since doModal() blocks. The loop finds the message
            // waiting, and its value becomes the return code.
            postMessage(owned.window(), KzModalDialog::kPostedMessage, 0, code);
            EXPECT_EQ(owned.doModal(), code);
            EXPECT_FALSE(ownerEnabled);
            EXPECT_TRUE(shown);
            EXPECT_EQ(focused, first);
            // After the loop the owner must be usable again, the dialog hidden and the foreground
            // back with the owner.
            EXPECT_TRUE(isWindowEnabled(owner));
            EXPECT_FALSE(isWindowVisible(owned.window()));
            EXPECT_EQ(getForegroundWindow(), owner);
            EXPECT_EQ(owned.cursor(), KzModalDialog::CursorArrow);
        }
    }
    destroyWindow(owner);
}

// With no owner, a visible window of the same thread must stay enabled while the loop runs, which
// is why its state is read inside the callback.
TEST_F(DialogTest, WithOwnerMinusOneNothingIsDisabled) {
    Hwnd bystander = makeOwner("bystander");
    showWindow(bystander, SW_SHOW);
    pump();
    bool bystanderEnabled = false;
    dialog->whilePosted = [&] { bystanderEnabled = isWindowEnabled(bystander); };
    postMessage(dialog->window(), KzModalDialog::kPostedMessage, 0, 1);
    EXPECT_EQ(dialog->doModal(), 1);
    EXPECT_TRUE(bystanderEnabled);
    destroyWindow(bystander);
}

// Takes every message like a plain message loop and notes the quit messages addressed to the
// dialog's window before handing them on.
int pumpCountingQuits(Hwnd window) {
    int quits = 0;
    Msg msg;
    while (peekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        // Adds 1 for a quit message that carries this window's handle; the thread's own quit
        // message has none. peekMessage is needed because getMessage would report a quit message
        // as the end of the loop.
        quits += msg.message == WM_QUIT && msg.hwnd == window;
        translateMessage(msg);
        dispatchMessage(msg);
    }
    return quits;
}

TEST_F(DialogTest, AltF4PostsAQuitMessageToTheWindowAltF8DoesNot) {
    show();
    // Alt+F8 is the counterexample: it shows that F4 matters and not merely a function key held
    // with Alt.
    chord(VK_MENU, VK_F8);
    EXPECT_EQ(pumpCountingQuits(dialog->window()), 0);
    EXPECT_FALSE(dialog->isDone());

    chord(VK_MENU, VK_F4);
    // The helper dispatches the message after counting it, and that dispatch is what marks the
    // dialog as done with kResultClosed.
    EXPECT_EQ(pumpCountingQuits(dialog->window()), 1);
    EXPECT_TRUE(dialog->isDone());
    EXPECT_EQ(dialog->result(), KzModalDialog::kResultClosed);
    EXPECT_TRUE(isWindow(dialog->window())) << "closing ends the loop; the window stays the dialog's";
}

TEST_F(DialogTest, AltF4EndsTheModalLoopWithMinusOneAltF8DoesNot) {
    // Keys are typed while the loop runs and the dialog is in the foreground.
    dialog->endOnPost = false;
    Hwnd window = dialog->window();
    dialog->whilePosted = [&] {
        // The value is already in `posted` when the callback runs. Value 1 types Alt+F8 and queues
        // 2; handling 2 shows that the loop survived, and then Alt+F4 ends it.
        if (dialog->posted.back() == 1) {
            chord(VK_MENU, VK_F8);
            postMessage(window, KzModalDialog::kPostedMessage, 0, 2); // queued behind the keys
        } else {
            EXPECT_FALSE(dialog->isDone()) << "Alt+F8 left the loop running";
            chord(VK_MENU, VK_F4);
        }
    };
    postMessage(window, KzModalDialog::kPostedMessage, 0, 1);
    EXPECT_EQ(dialog->doModal(), KzModalDialog::kResultClosed);
    EXPECT_EQ(dialog->posted, (std::vector<intptr_t>{1, 2}));
}

TEST_F(DialogTest, QuitMessagesInTheLoop) {
    // The thread's quit message is consumed without ending the loop.
    postQuitMessage(3);
    postMessage(dialog->window(), KzModalDialog::kPostedMessage, 0, 5);
    EXPECT_EQ(dialog->doModal(), 5);
    Msg msg;
    // Filters for WM_QUIT alone and leaves the queue untouched. Nothing may remain that would stop
    // a later loop.
    EXPECT_FALSE(peekMessage(&msg, 0, WM_QUIT, WM_QUIT, PM_NOREMOVE));

    // One addressed to the window reaches the window procedure, as WM_CLOSE does.
    postMessage(dialog->window(), WM_QUIT, 0, 0);
    // The same dialog runs its loop again, so the result 5 of the earlier run must not carry over.
    EXPECT_EQ(dialog->doModal(), KzModalDialog::kResultClosed);
    postMessage(dialog->window(), WM_CLOSE, 0, 0);
    EXPECT_EQ(dialog->doModal(), KzModalDialog::kResultClosed);
    EXPECT_TRUE(isWindow(dialog->window()));
}

// Writes a dialog, reads it into a second one and writes that again. The copy is given the same
// store, in which the caption's id stands for "Levels".
TEST_F(DialogTest, TheStreamRecordCarriesWindowRectAndFont) {
    KzStringResource* caption = store.addString("caption");
    caption->setText("Levels");
    int32_t textId = int32_t(caption->id());
    TestDialog source(&store, KzModalDialog::kNoOwner, textId, {11, 12, 130, 140});
    KzByteBuffer record;
    source.writeRecord(record);

    // Reading stops before the children's records unless a factory is there; this one has none.
    TestDialog copy(&store, KzModalDialog::kNoOwner, record);
    EXPECT_EQ(copy.id(), source.id());
    EXPECT_EQ(copy.textId(), textId);
    EXPECT_STREQ(copy.text().c_str(), "Levels");
    EXPECT_EQ(copy.windowRect(), KzRect(11, 12, 130, 140));
    EXPECT_STREQ(copy.font().face.c_str(), "MS Sans Serif");
    EXPECT_EQ(copy.font().height, 8);
    EXPECT_EQ(copy.font().bold, 1);
    EXPECT_EQ(copy.font().italic, 0);
    EXPECT_EQ(copy.name(), source.name());
    EXPECT_EQ(copy.typeCode(), 12);
    EXPECT_STREQ(copy.typeName(), "KzModalDialog");
    // A field read with the wrong size, or left out, would leave the two positions apart.
    EXPECT_EQ(record.readPosition(), record.writePosition()) << "read exactly what was written";
    Rect client;
    ASSERT_TRUE(getClientRect(copy.window(), &client));
    EXPECT_EQ(client, (Rect{0, 0, 130, 140}));

    KzByteBuffer again;
    copy.writeRecord(again);
    // Equal lengths are asserted first, because the comparison below reads that many bytes from
    // both buffers.
    ASSERT_EQ(again.writePosition(), record.writePosition());
    EXPECT_EQ(0, memcmp(again.data(), record.data(), size_t(record.writePosition())));
}

} // namespace
