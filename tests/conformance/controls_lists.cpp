// List boxes, combo boxes and the list view: items, sorting, item data, selection by message,
// mouse and keyboard, and what the parent hears of each.

#include "tests/conformance/controls_cases.h"

#include "platform/controls/combobox.h"
#include "platform/controls/listbox.h"
#include "platform/controls/listview.h"
#include "platform/window/input.h"
#include "platform/window/message.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

#include <vector>

namespace conformance::controls {

using namespace platform;

namespace {

// Carries the pointer through the integer message parameter without copying the characters, so the
// string has to stay alive until the send returns.
LParam text(const char* t) {
    return reinterpret_cast<LParam>(t);
}

// Asks for the count once, then reads the texts by index and joins them with commas. The two
// message numbers are parameters so that one loop serves both the list box and the combo box,
// whose count and text messages differ in number but take the same arguments.
std::string items(Hwnd list, std::uint32_t countMessage, std::uint32_t textMessage) {
    std::string out;
    LResult n = sendMessage(list, countMessage, 0, 0);
    for (LResult i = 0; i < n; ++i) {
        // Cleared on each pass, so a read that writes nothing adds an empty text and not the
        // previous item's. The text messages carry no buffer size, so an item has to fit in 63
        // characters and its terminator.
        char buffer[64] = "";
        sendMessage(list, textMessage, static_cast<WParam>(i), reinterpret_cast<LParam>(buffer));
        out += (out.empty() ? "" : ",") + std::string(buffer);
    }
    return out;
}

void listBox() {
    // LBS_SORT lets the control choose where a string goes, and LBS_NOTIFY makes it tell the
    // parent about selection changes.
    Hwnd list = make(WC_LISTBOX, "", LBS_NOTIFY | LBS_SORT | WS_VSCROLL, 701, 10, 10, 120, 60);
    std::vector<std::string> at;
    for (const char* name : {"pear", "Apple", "quince", "apple", "Banana"})
        at.push_back(number(sendMessage(list, LB_ADDSTRING, 0, text(name))));
    // The answers of the adds, run together as digits. They are the positions at the moment of
    // adding: "pear" gets 0, "Apple" then goes in front and gets 0 too, and "quince" goes last and
    // gets 2.
    std::string positions;
    for (const std::string& p : at)
        positions += p;
    report("listbox.sorted", positions + " " + items(list, LB_GETCOUNT, LB_GETTEXT) + " log=" + takeLog());
    // Index 9 is past the five items, so its answer is the error value. A start of -1 searches
    // from the top; the plain search matches a beginning, so "b" can find "Banana", while the
    // exact one needs the whole string but ignores case.
    sendMessage(list, LB_SETITEMDATA, 2, 77);
    report("listbox.data",
           number(sendMessage(list, LB_GETITEMDATA, 2, 0)) +
               " bad=" + number(sendMessage(list, LB_GETITEMDATA, 9, 0)) + " find=" +
               number(sendMessage(list, LB_FINDSTRING, static_cast<WParam>(-1), text("b"))) + " exact=" +
               number(sendMessage(list, LB_FINDSTRINGEXACT, static_cast<WParam>(-1), text("APPLE"))));
    // The answers are kept in variables because the following sends change the state they
    // describe. Reading the selection again after the out-of-range 9 shows whether a failed call
    // keeps or drops the old one.
    LResult set = sendMessage(list, LB_SETCURSEL, 3, 0);
    LResult current = sendMessage(list, LB_GETCURSEL, 0, 0);
    LResult bad = sendMessage(list, LB_SETCURSEL, 9, 0);
    LResult after = sendMessage(list, LB_GETCURSEL, 0, 0);
    // Puts a selection back whatever the failed call did, so the mouse and keyboard steps below
    // start from a known state.
    sendMessage(list, LB_SETCURSEL, 3, 0);
    report("listbox.setcursel", number(set) + " cur=" + number(current) + " bad=" + number(bad) +
                                    " after=" + number(after) + " log=" + takeLog());
    LResult height = sendMessage(list, LB_GETITEMHEIGHT, 0, 0);
    setFocus(list);
    // Drops what the focus change reported, leaving the next log to the click alone.
    takeLog();
    // Two pixels into the second row, as long as the list is scrolled to its top: a height of 13
    // gives y 15, and that row covers 13 to 25.
    click(list, 5, static_cast<int>(height) + 2);
    report("listbox.click", "cur=" + number(sendMessage(list, LB_GETCURSEL, 0, 0)) + " log=" + takeLog());
    // Goes on from the item the click selected, so this answer depends on the step before.
    key(list, VK_DOWN);
    report("listbox.down", "cur=" + number(sendMessage(list, LB_GETCURSEL, 0, 0)) + " log=" + takeLog());
    key(list, VK_END);
    // The top index shows whether the list scrolled to bring the last item into view.
    report("listbox.end", "cur=" + number(sendMessage(list, LB_GETCURSEL, 0, 0)) + " top=" +
                              number(sendMessage(list, LB_GETTOPINDEX, 0, 0)) + " log=" + takeLog());
    // The answer is the number of strings left. Removing item 0 moves the others down by one,
    // which is why the selection is read again.
    LResult left = sendMessage(list, LB_DELETESTRING, 0, 0);
    report("listbox.delete", number(left) + " " + items(list, LB_GETCOUNT, LB_GETTEXT) +
                                 " cur=" + number(sendMessage(list, LB_GETCURSEL, 0, 0)));
    sendMessage(list, LB_RESETCONTENT, 0, 0);
    report("listbox.reset", number(sendMessage(list, LB_GETCOUNT, 0, 0)) + " cur=" +
                                number(sendMessage(list, LB_GETCURSEL, 0, 0)) + " log=" + takeLog());
    destroy(list);
    // Without LBS_HASSTRINGS an owner-drawn list keeps the add parameter itself as item data. That
    // is why plain numbers can be added below where a sorted text list needs string pointers, and
    // why the data of item 1 is 5678.
    Hwnd owner = make(WC_LISTBOX, "", LBS_OWNERDRAWFIXED | LBS_NOTIFY, 702, 10, 80, 120, 60);
    report("listbox.ownerdraw.create", takeLog());
    sendMessage(owner, LB_ADDSTRING, 0, 1234);
    sendMessage(owner, LB_ADDSTRING, 0, 5678);
    report("listbox.ownerdraw.items", "data=" + number(sendMessage(owner, LB_GETITEMDATA, 1, 0)) +
                                          " height=" + number(sendMessage(owner, LB_GETITEMHEIGHT, 0, 0)));
    // Marks the whole client area and paints it before going on, so the draw requests have reached
    // the parent's log when it is taken.
    invalidateRect(owner, nullptr, true);
    updateWindow(owner);
    report("listbox.ownerdraw.paint", takeLog());
    destroy(owner);
}

void comboBox() {
    // For this drop-down style the height of 150 includes the list that opens below the field.
    Hwnd combo = make(WC_COMBOBOX, "", CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL, 801, 10, 10, 120, 150);
    for (const char* name : {"48 kHz", "96 kHz", "44.1 kHz"})
        sendMessage(combo, CB_ADDSTRING, 0, text(name));
    // Sorting puts "44.1 kHz" first and "48 kHz" second, so index 1 is the item this number
    // belongs to, although it was added first.
    sendMessage(combo, CB_SETITEMDATA, 1, 48000);
    Rect r;
    getWindowRect(combo, &r);
    // The low two bits of the style hold the combo box type; CBS_DROPDOWNLIST sets both.
    report("combo.items", items(combo, CB_GETCOUNT, CB_GETLBTEXT) +
                              " data=" + number(sendMessage(combo, CB_GETITEMDATA, 1, 0)) +
                              " cur=" + number(sendMessage(combo, CB_GETCURSEL, 0, 0)) + " style=" +
                              number((getWindowLong(combo, GWL_STYLE) & 0x3)) + " log=" + takeLog());
    LResult set = sendMessage(combo, CB_SETCURSEL, 0, 0);
    // The window text of a drop-down list is that of the selected item, here "44.1 kHz" at index
    // 0.
    char shown[32] = "";
    getWindowText(combo, shown, sizeof shown);
    report("combo.setcursel", number(set) + " text=" + shown + " log=" + takeLog());
    setFocus(combo);
    takeLog();
    key(combo, VK_DOWN);
    report("combo.down", "cur=" + number(sendMessage(combo, CB_GETCURSEL, 0, 0)) + " log=" + takeLog());
    // Opened by message, and the state is read before the closing message further down, so the two
    // reports show both states.
    sendMessage(combo, CB_SHOWDROPDOWN, 1, 0);
    report("combo.drop",
           "dropped=" + number(sendMessage(combo, CB_GETDROPPEDSTATE, 0, 0)) + " log=" + takeLog());
    sendMessage(combo, CB_SHOWDROPDOWN, 0, 0);
    report("combo.close",
           "dropped=" + number(sendMessage(combo, CB_GETDROPPEDSTATE, 0, 0)) + " log=" + takeLog());
    setFocus(0);
    takeLog();
    destroy(combo);
}

void listView() {
    Hwnd view = make(WC_LISTVIEW, "", LVS_LIST | LVS_SHOWSELALWAYS, 901, 10, 10, 200, 80);
    int n = 0;
    for (const char* name : {"Default", "Green", "Producer"}) {
        // The item structure wants a writable pointer, so the literal is copied; the copy lives
        // until the end of this pass, after the insert has returned.
        std::string t = name;
        LVITEMA item;
        item.mask = LVIF_TEXT | LVIF_PARAM;
        // The increment here counts for the lParam below: the items get indices 0, 1, 2 and data
        // 10, 20, 30.
        item.iItem = n++;
        item.pszText = t.data();
        item.lParam = 10 * n;
        sendMessage(view, LVM_INSERTITEMA, 0, reinterpret_cast<LParam>(&item));
    }
    report("listview.insert", number(sendMessage(view, LVM_GETITEMCOUNT, 0, 0)) + " log=" + takeLog());
    LVITEMA state;
    state.state = LVIS_SELECTED;
    // The mask limits the change to the selected bit. Without LVS_SINGLESEL both items can hold
    // it, so the search from -1 finds 1 and the search from 1 finds 2.
    state.stateMask = LVIS_SELECTED;
    sendMessage(view, LVM_SETITEMSTATE, 1, reinterpret_cast<LParam>(&state));
    sendMessage(view, LVM_SETITEMSTATE, 2, reinterpret_cast<LParam>(&state));
    report("listview.select",
           "count=" + number(sendMessage(view, LVM_GETSELECTEDCOUNT, 0, 0)) +
               " next=" + number(sendMessage(view, LVM_GETNEXTITEM, static_cast<WParam>(-1), LVNI_SELECTED)) +
               "," + number(sendMessage(view, LVM_GETNEXTITEM, 1, LVNI_SELECTED)) + " log=" + takeLog());
    char buffer[32] = "";
    LVITEMA get;
    get.pszText = buffer;
    get.cchTextMax = sizeof buffer;
    sendMessage(view, LVM_GETITEMTEXTA, 2, reinterpret_cast<LParam>(&get));
    report("listview.text", buffer);
    // Items 1 and 2 are the selected ones, so removing item 0 moves their indices down without
    // taking a selected item away.
    LResult deleted = sendMessage(view, LVM_DELETEITEM, 0, 0);
    report("listview.delete", number(deleted) + " " + number(sendMessage(view, LVM_GETITEMCOUNT, 0, 0)) +
                                  " selected=" + number(sendMessage(view, LVM_GETSELECTEDCOUNT, 0, 0)) +
                                  " log=" + takeLog());
    destroy(view);
}

} // namespace

// The groups share one parent and one log. As each ends by destroying its control, which also
// empties the log, the next begins with nothing left over.
void runLists() {
    listBox();
    comboBox();
    listView();
}

} // namespace conformance::controls
