// The messages every control class gets and most answer alike: which classes keep the font they are
// given, which repaint on a change of font, enabling, focus or text, and that none lets the window
// core erase under it.

#include "platform/controls/button.h"
#include "platform/controls/combobox.h"
#include "platform/controls/edit.h"
#include "platform/controls/listbox.h"
#include "platform/controls/listview.h"
#include "platform/controls/progress.h"
#include "platform/controls/richedit.h"
#include "platform/controls/static.h"
#include "platform/controls/statusbar.h"
#include "platform/controls/tabcontrol.h"
#include "platform/controls/trackbar.h"
#include "platform/gdi/objects.h"
#include "platform/window/childwindow.h"
#include "platform/window/message.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

// One control class with the style it is created with and the reactions expected of it. Each
// redraw flag belongs to one message sent by the test below.
struct ClassCase {
    const char* name;
    std::uint32_t style;
    // Decides two checks: whether WM_GETFONT returns the font that was set, and whether WM_SETFONT
    // with the redraw flag causes a repaint.
    bool keepsFont;
    bool redrawsOnEnable;
    bool redrawsOnFocus;
    bool redrawsOnText;
};

const ClassCase kClasses[] = {
    {WC_BUTTON, BS_PUSHBUTTON, true, true, true, true},
    {WC_STATIC, SS_LEFT, true, true, false, true},
    {WC_EDIT, ES_LEFT, true, true, true, true},
    {WC_LISTBOX, LBS_NOTIFY, true, true, true, false},
    {WC_COMBOBOX, CBS_DROPDOWNLIST, true, true, true, false},
    {WC_LISTVIEW, LVS_LIST, true, false, true, false},
    {WC_TABCONTROL, 0, true, true, true, false},
    {STATUSCLASSNAMEA, CCS_NOPARENTALIGN, true, false, false, false},
    {TRACKBAR_CLASS, TBS_HORZ, false, true, true, false},
    {PROGRESS_CLASS, 0, false, false, false, false},
    {RICHEDIT_CLASSA, ES_MULTILINE, false, false, true, true},
};

// Whether `message` leaves the control with something to repaint.
bool repaints(Hwnd control, std::uint32_t message, WParam wParam, LParam lParam) {
    // A new or just changed control already has an area waiting to be painted. Clearing it first
    // makes sure that what is found afterwards comes from this message.
    validateRect(control, nullptr);
    sendMessage(control, message, wParam, lParam);
    // Without a rectangle to fill, the call just tells whether anything is waiting, and false
    // keeps it from erasing the background.
    return getUpdateRect(control, nullptr, false);
}

TEST(CommonMessages, EachClassKeepsItsFontAndRepaintsOnTheChangesItShows) {
    FontSpec spec;
    spec.face = "MS Sans Serif";
    spec.height = -11;
    GdiHandle font = createFont(spec);
    // Parent and controls are all created visible, since a hidden window collects no area to
    // repaint and every check for a repaint would fail.
    Hwnd top = createWindowEx(0, WC_STATIC, "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, 0);
    for (const ClassCase& c : kClasses) {
        // Adds the class name to any failure inside the loop, as the checks are the same lines for
        // all classes.
        SCOPED_TRACE(c.name);
        Hwnd control = createWindowEx(0, c.name, "", WS_CHILD | WS_VISIBLE | c.style, 10, 10, 200, 60, top,
                                      100, nullptr);
        ASSERT_NE(control, 0);
        EXPECT_EQ(sendMessage(control, WM_ERASEBKGND, 0, 0), 1) << "the control paints all of itself";
        // lParam 0 asks for no redraw, so this call just stores the font; the one through
        // repaints() passes 1 to ask for it.
        EXPECT_EQ(sendMessage(control, WM_SETFONT, reinterpret_cast<WParam>(font), 0), 0);
        EXPECT_EQ(sendMessage(control, WM_GETFONT, 0, 0), c.keepsFont ? reinterpret_cast<LResult>(font) : 0);
        EXPECT_EQ(repaints(control, WM_SETFONT, reinterpret_cast<WParam>(font), 1), c.keepsFont);
        // The message is sent directly and the control was enabled already, so the repaint must
        // come from handling WM_ENABLE and not from a change of state. Likewise, the control need
        // not have the focus to be told it lost it.
        EXPECT_EQ(repaints(control, WM_ENABLE, 1, 0), c.redrawsOnEnable);
        EXPECT_EQ(repaints(control, WM_KILLFOCUS, 0, 0), c.redrawsOnFocus);
        EXPECT_EQ(repaints(control, WM_SETTEXT, 0, reinterpret_cast<LParam>("Text")), c.redrawsOnText);
        destroyWindow(control);
    }
    destroyWindow(top);
    // The font goes last, after the controls that were given its handle.
    deleteObject(font);
}

} // namespace
