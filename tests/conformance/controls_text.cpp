// Statics and edits: dialog codes, notifications, images, selection, limits, read-only, keys.

#include "tests/conformance/controls_cases.h"

#include "platform/controls/button.h"
#include "platform/controls/edit.h"
#include "platform/controls/static.h"
#include "platform/gdi/objects.h"
#include "platform/window/input.h"
#include "platform/window/message.h"
#include "platform/window/window.h"

namespace conformance::controls {

using namespace platform;

namespace {

// Takes both ends through pointers, since the message's return value has just 16 bits for each. A
// caret without a selection gives equal numbers, such as "5-5".
std::string selection(Hwnd edit) {
    std::uint32_t from = 0, to = 0;
    sendMessage(edit, EM_GETSEL, reinterpret_cast<WParam>(&from), reinterpret_cast<LParam>(&to));
    return std::to_string(from) + "-" + std::to_string(to);
}

// The quotes make an empty text and blanks at its end visible in the answer.
std::string text(Hwnd window) {
    char buffer[256];
    getWindowText(window, buffer, sizeof buffer);
    return std::string("\"") + buffer + "\"";
}

} // namespace

void runStatics() {
    Hwnd label = make(WC_STATIC, "&Label", SS_LEFT, 501, 10, 10, 80, 20);
    Hwnd notify = make(WC_STATIC, "Notify", SS_LEFT | SS_NOTIFY, 502, 10, 40, 80, 20);
    takeLog();
    // Hit tests take screen coordinates; with the parent at the origin, (15,15) is inside the
    // first static and (15,45) inside the second. A static without SS_NOTIFY reports itself as
    // transparent, so the two answers differ.
    report("static.code",
           number(sendMessage(label, WM_GETDLGCODE, 0, 0)) +
               " hit=" + number(sendMessage(label, WM_NCHITTEST, 0, makeLParam(15, 15))) +
               " notifyhit=" + number(sendMessage(notify, WM_NCHITTEST, 0, makeLParam(15, 45))));
    click(notify, 5, 5);
    // Two clicks sent by hand do not add up to a double click, so that message is sent on its own.
    sendMessage(notify, WM_LBUTTONDBLCLK, MK_LBUTTON, makeLParam(5, 5));
    report("static.notify", takeLog());
    setWindowText(label, "Changed");
    report("static.settext", text(label) + " log=" + takeLog());
    Hwnd picture = make(WC_STATIC, "", SS_BITMAP, 503, 10, 70, 100, 100);
    GdiHandle first = createBitmap(16, 12);
    GdiHandle second = createBitmap(24, 8);
    // The return value is the image held before: nothing for the first call, the first bitmap for
    // the second. The control takes the size of its image, so the 100x100 window should end as
    // 24x8.
    LResult none = sendMessage(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LParam>(first));
    LResult previous = sendMessage(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LParam>(second));
    Rect r;
    getWindowRect(picture, &r);
    report("static.bitmap", "first=" + std::to_string(none == 0) +
                                " previous=" + std::to_string(previous == reinterpret_cast<LResult>(first)) +
                                " size=" + std::to_string(r.width()) + "x" + std::to_string(r.height()));
    // The bitmaps still belong to this test, and the control goes first so that it never holds a
    // deleted one.
    destroy(picture);
    deleteObject(first);
    deleteObject(second);
    destroy(label);
    destroy(notify);
}

void runEdits() {
    Hwnd edit = make(WC_EDIT, "Hello", ES_LEFT | ES_AUTOHSCROLL, 601, 10, 10, 150, 20);
    report("edit.code",
           number(sendMessage(edit, WM_GETDLGCODE, 0, 0)) + " sel=" + selection(edit) + " log=" + takeLog());
    setWindowText(edit, "Hello world");
    report("edit.settext", selection(edit) + " log=" + takeLog());
    // An end of -1 means the end of the text, so this selects "world", 6 to 11. The plain return
    // value packs both ends: 11 * 65536 + 6 = 720902.
    sendMessage(edit, EM_SETSEL, 6, -1);
    report("edit.setsel", selection(edit) + " ret=" + number(sendMessage(edit, EM_GETSEL, 0, 0)));
    setFocus(edit);
    takeLog();
    // Typing replaces the selection, giving "Hello W" with the caret at 7. The two backspaces
    // below then take away "W" and the blank.
    character(edit, 'W');
    report("edit.type", text(edit) + " " + selection(edit) + " log=" + takeLog());
    character(edit, '\b');
    character(edit, '\b');
    report("edit.backspace", text(edit) + " " + selection(edit) + " log=" + takeLog());
    // The text is "Hello" by now: End goes to 5, two steps left to 3 and Home to 0. The positions
    // are saved on the way because the next key moves the caret.
    sendMessage(edit, EM_SETSEL, 0, 0);
    key(edit, VK_END);
    std::string end = selection(edit);
    key(edit, VK_LEFT);
    key(edit, VK_LEFT);
    std::string left = selection(edit);
    key(edit, VK_HOME);
    report("edit.keys", end + " " + left + " " + selection(edit));
    setWindowText(edit, "");
    // Emptying the text notifies the parent too; that is dropped so the log holds just the typing
    // against the limit of 3, where "d" and "e" no longer fit.
    takeLog();
    sendMessage(edit, EM_LIMITTEXT, 3, 0);
    for (char c : std::string("abcde"))
        character(edit, c);
    report("edit.limit",
           text(edit) + " limit=" + number(sendMessage(edit, EM_GETLIMITTEXT, 0, 0)) + " log=" + takeLog());
    // Selects the "b" of "abc"; the replacement gives "aXc" with the caret behind the new letter.
    sendMessage(edit, EM_SETSEL, 1, 2);
    sendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LParam>("X"));
    report("edit.replacesel", text(edit) + " " + selection(edit) + " log=" + takeLog());
    // The control keeps this setting in its ES_READONLY style bit, so the report can check it
    // there beside the unchanged text.
    sendMessage(edit, EM_SETREADONLY, 1, 0);
    character(edit, 'z');
    report("edit.readonly", text(edit) +
                                " style=" + number((getWindowLong(edit, GWL_STYLE) & ES_READONLY) != 0) +
                                " log=" + takeLog());
    setFocus(0);
    report("edit.killfocus", takeLog());
    destroy(edit);
    Hwnd centred = make(WC_EDIT, "Mid", ES_CENTER | ES_MULTILINE | ES_READONLY, 602, 10, 40, 150, 60);
    // Here a break counts as two characters, so "two" starts at 5 and "three" at 10. EM_LINELENGTH
    // takes a character position and not a line number: 5 asks for the line of "two", length 3.
    setWindowText(centred, "one\r\ntwo\r\nthree");
    report("edit.multiline", "lines=" + number(sendMessage(centred, EM_GETLINECOUNT, 0, 0)) +
                                 " index2=" + number(sendMessage(centred, EM_LINEINDEX, 2, 0)) +
                                 " length1=" + number(sendMessage(centred, EM_LINELENGTH, 5, 0)) +
                                 " code=" + number(sendMessage(centred, WM_GETDLGCODE, 0, 0)));
    destroy(centred);
}

} // namespace conformance::controls
