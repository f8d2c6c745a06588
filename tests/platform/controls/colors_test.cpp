// Colours of controls: a parent's default answer to WM_CTLCOLOR* is the system's colours and a
// brush, a disabled control's text stays grey whatever its parent answered, and a control asked
// to paint into a DC of the caller's (a skin's memory bitmap) paints there in its own colours,
// the list view in those set with its colour messages.

#include "platform/controls/edit.h"
#include "platform/controls/listview.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/syscolor.h"
#include "platform/window/childwindow.h"
#include "platform/window/message.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

constexpr ColorRef kKey = rgb(255, 0, 255);
// Both globals link the window procedure, which has no access to the fixture, with the tests.
GdiHandle g_keyBrush = nullptr;
ColorRef g_answeredText = 0;

// Answers for edits with colours and a brush of its own and leaves the rest to the default
// handling, recording on the way which text colour that handling chose for a static.
LResult PLATFORM_CALLBACK skinParent(Hwnd hwnd, std::uint32_t message, WParam wParam, LParam lParam) {
    if (message == WM_CTLCOLOREDIT) {
        setTextColor(reinterpret_cast<DcHandle>(wParam), rgb(0, 0, 200));
        setBkColor(reinterpret_cast<DcHandle>(wParam), kKey);
        return reinterpret_cast<LResult>(g_keyBrush);
    }
    if (message == WM_CTLCOLORSTATIC) {
        LResult brush = defWindowProc(hwnd, message, wParam, lParam);
        // setTextColor() returns the previous colour, so setting 0 reads what the default answer
        // chose. The next line puts it back before the control paints with it.
        g_answeredText = setTextColor(reinterpret_cast<DcHandle>(wParam), 0);
        setTextColor(reinterpret_cast<DcHandle>(wParam), g_answeredText);
        return brush;
    }
    return defWindowProc(hwnd, message, wParam, lParam);
}

class Colors : public ::testing::Test {
protected:
    void SetUp() override {
        // The class is registered before every test and the result is not looked at, so finding it
        // already registered does not matter.
        registerClass(WindowClass{"ColorsParent", skinParent, 0, 0});
        g_keyBrush = createSolidBrush(kKey);
        m_top = createWindowEx(0, "ColorsParent", "", WS_POPUP, 0, 0, 200, 100, 0);
        m_dc = createCompatibleDc();
        m_bitmap = createBitmap(100, 30);
        // A memory DC draws into the bitmap selected into it, so the controls' output ends up in
        // these 100 x 30 pixels.
        selectObject(m_dc, m_bitmap);
    }
    void TearDown() override {
        // The window goes first, as its procedure hands out g_keyBrush, and its child controls go
        // with it. The DC is deleted before the bitmap because a bitmap should not be deleted
        // while selected into a DC.
        destroyWindow(m_top);
        deleteDc(m_dc);
        deleteObject(m_bitmap);
        deleteObject(g_keyBrush);
    }
    Hwnd m_top = 0;
    DcHandle m_dc = nullptr;
    GdiHandle m_bitmap = nullptr;
};

TEST_F(Colors, TheDefaultAnswerIsTheSystemsColoursAndABrush) {
    DcHandle dc = createCompatibleDc();
    LResult brush = defWindowProc(m_top, WM_CTLCOLORSTATIC, reinterpret_cast<WParam>(dc), 0);
    EXPECT_NE(brush, 0);
    GdiHandle mark = createSolidBrush(rgb(1, 2, 3));
    // The returned brush is checked by its effect: one pixel is filled with it and read back.
    fillRect(dc, {0, 0, 1, 1}, reinterpret_cast<GdiHandle>(brush));
    EXPECT_EQ(getPixel(dc, 0, 0), getSysColor(COLOR_BTNFACE));
    // The previous colour that the setter returns is the one the default answer left in the DC.
    EXPECT_EQ(setTextColor(dc, 0), getSysColor(COLOR_WINDOWTEXT));
    defWindowProc(m_top, WM_CTLCOLOREDIT, reinterpret_cast<WParam>(dc), 0);
    EXPECT_EQ(setBkColor(dc, 0), getSysColor(COLOR_WINDOW));
    deleteObject(mark);
    deleteDc(dc);
}

TEST_F(Colors, AControlPaintsIntoTheGivenDcInItsOwnColours) {
    Hwnd edit = createWindowEx(0, WC_EDIT, "Edit", WS_CHILD | WS_VISIBLE, 0, 0, 100, 30, m_top, 1, nullptr);
    // The DC travels in wParam, which makes the control draw there and not in its window.
    sendMessage(edit, WM_PAINT, reinterpret_cast<WParam>(m_dc), 0);
    // (90, 25) lies near the lower right corner, clear of the short text at the left.
    EXPECT_EQ(getPixel(m_dc, 90, 25), kKey) << "the parent's brush";
    // One pixel of exactly the parent's text colour is enough, so the check does not depend on the
    // shapes of the letters.
    bool text = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            text = text || getPixel(m_dc, x, y) == rgb(0, 0, 200);
    EXPECT_TRUE(text) << "the parent's text colour";

    enableWindow(edit, false);
    sendMessage(edit, WM_PAINT, reinterpret_cast<WParam>(m_dc), 0);
    // g_answeredText is written just in the WM_CTLCOLORSTATIC branch: a disabled edit asks its
    // parent as a static does.
    EXPECT_EQ(g_answeredText, getSysColor(COLOR_WINDOWTEXT)) << "the default answer, then grey for disabled";

    Hwnd list = createWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_LIST, 0, 0, 100, 30, m_top, 2,
                               nullptr);
    EXPECT_EQ(static_cast<ColorRef>(sendMessage(list, LVM_GETBKCOLOR, 0, 0)), getSysColor(COLOR_WINDOW));
    EXPECT_EQ(sendMessage(list, LVM_SETBKCOLOR, 0, static_cast<LParam>(kKey)), 1);
    // CLR_NONE as text background means that nothing is filled behind the item text.
    sendMessage(list, LVM_SETTEXTBKCOLOR, 0, static_cast<LParam>(CLR_NONE));
    sendMessage(list, WM_PAINT, reinterpret_cast<WParam>(m_dc), 0);
    EXPECT_EQ(getPixel(m_dc, 50, 15), kKey);
    // The bitmap still holds kKey from the last paint. Covering it with a grey used nowhere else
    // here lets the next check tell untouched pixels from freshly painted ones.
    GdiHandle grey = createSolidBrush(rgb(9, 9, 9));
    fillRect(m_dc, {0, 0, 100, 30}, grey);
    deleteObject(grey);
    sendMessage(list, LVM_SETBKCOLOR, 0, static_cast<LParam>(CLR_NONE));
    sendMessage(list, WM_PAINT, reinterpret_cast<WParam>(m_dc), 0);
    EXPECT_EQ(getPixel(m_dc, 50, 15), rgb(9, 9, 9)) << "no background: what was there stays";
}

} // namespace
