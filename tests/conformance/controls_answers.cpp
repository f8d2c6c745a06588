// The answers the system's controls give to the control cases (controls_cases.h), by case: the
// Windows 2000 / XP behaviour of user32, comctl32 and riched20 as their documentation and their
// known behaviour have it. Where Wine is known to answer otherwise, its answer stands beside.

#include "tests/conformance/controls_cases.h"

#include <map>

namespace conformance::controls {

namespace {

// Keeps the expected text of the control cases in one fixed table and looks it up by case id. The
// code that runs a case builds an id such as "button.push.check" and an answer string;
// windowsAnswer turns the id into the expected text, with a second text where a row has one. The
// table is built at the first lookup and only read after that, so no set-up call is needed. Ids
// and answers are plain text on both sides: a change to the id, wording, blanks or token order
// where a case is reported needs the same change in its row.
struct Expected {
    // The text has the layout the reporting code builds. Flags and codes are printed in decimal,
    // so bit masks have to be split by hand: 8224 for a push button's dialog code is 0x2020,
    // DLGC_BUTTON (0x2000) with DLGC_UNDEFPUSHBUTTON (0x20), and 8256 for a radio button is
    // 0x2040, with DLGC_RADIOBUTTON (0x40).
    const char* windows;
    // Null when the row names no separate Wine answer, so it has to be tested before it is read as
    // a string. Where it is set it holds the complete answer, not just the tokens that differ.
    const char* wine;
};

// The map lives inside the function, so it is constructed when the first lookup needs it and does
// not depend on the order in which static objects of other files are initialised. The result is a
// const reference to that one map. Lookups are exact and case-sensitive, and because a map holds a
// key once, a second row with an id already present adds nothing and raises no error.
const std::map<std::string, Expected>& table() {
    // Some numbers pack two values, the second in the high 16 bits. The edit.setsel result 720902
    // is 11 * 65536 + 6, the selection 6-11; the progress range 6553600 is 100 * 65536 + 0, the
    // range 0..100; the dialog.items defid 1397424129 is 0x534B0001, DC_HASDEFID above the id 1.
    // In a COMMAND token the id comes first and the notification code second, so COMMAND(601,768)
    // is EN_CHANGE from control 601. Where a text is split over several literals, the blank
    // between two tokens must stay inside one of them.
    static const std::map<std::string, Expected> answers = {
        {"button.push.check", {"0 0 code=8224 log=-", nullptr}},
        {"button.checkbox.check", {"1 1 code=8192 log=-", nullptr}},
        {"button.autocheckbox.check", {"1 1 code=8192 log=-", nullptr}},
        {"button.radio.check", {"1 1 code=8256 log=-", nullptr}},
        {"button.autoradio.check", {"1 1 code=8256 log=-", nullptr}},
        {"button.3state.check", {"1 2 code=8192 log=-", nullptr}},
        {"button.groupbox.check", {"0 0 code=256 log=-", nullptr}},
        {"button.ownerdraw.check", {"0 0 code=8192 log=-", nullptr}},
        {"button.autocheckbox.click", {"check=1 log=COMMAND(104,0)", nullptr}},
        {"button.autocheckbox.dragout", {"pushed=4 outside=0 check=1 log=-", nullptr}},
        {"button.autocheckbox.space", {"check=0 log=COMMAND(104,0)", nullptr}},
        {"button.autocheckbox.bmclick", {"check=1 log=COMMAND(104,0)", nullptr}},
        {"button.checkbox.click", {"check=0 log=COMMAND(103,0)", nullptr}},
        {"button.autoradio.group", {"0011 log=COMMAND(203,0)", nullptr}},
        {"button.autoradio.setcheck", {"0111 log=-", nullptr}},
        {"button.notify.focus", {"COMMAND(301,6) COMMAND(301,7)", nullptr}},
        {"button.setstyle", {"style=1 code=8208", nullptr}},
        {"button.notify.dblclk", {"COMMAND(301,5)", nullptr}},
        {"button.disabled.bmclick", {"COMMAND(302,0)", nullptr}},
        {"button.ownerdraw.paint", {"DRAWITEM(401,type=4,item=0)", nullptr}},
        {"button.subclass", {"paints=1 restored=1 log=COMMAND(402,0)", nullptr}},
        {"static.code", {"256 hit=-1 notifyhit=1", nullptr}},
        {"static.notify", {"COMMAND(502,0) COMMAND(502,1)", nullptr}},
        {"static.settext", {"\"Changed\" log=-", nullptr}},
        {"static.bitmap", {"first=1 previous=1 size=24x8", nullptr}},
        {"edit.code", {"137 sel=0-0 log=-", nullptr}},
        {"edit.settext", {"0-0 log=COMMAND(601,1024) COMMAND(601,768)", nullptr}},
        {"edit.setsel", {"6-11 ret=720902", nullptr}},
        {"edit.type", {"\"Hello W\" 7-7 log=COMMAND(601,1024) COMMAND(601,768)", nullptr}},
        {"edit.backspace",
         {"\"Hello\" 5-5 log=COMMAND(601,1024) COMMAND(601,768) COMMAND(601,1024) COMMAND(601,768)",
          nullptr}},
        {"edit.keys", {"5-5 3-3 0-0", nullptr}},
        // Wine follows each EN_MAXTEXT with EN_UPDATE and EN_CHANGE though the text stayed as it was.
        {"edit.limit",
         {"\"abc\" limit=3 log=COMMAND(601,1024) COMMAND(601,768) COMMAND(601,1024) COMMAND(601,768) "
          "COMMAND(601,1024) COMMAND(601,768) COMMAND(601,1281) COMMAND(601,1281)",
          "\"abc\" limit=3 log=COMMAND(601,1024) COMMAND(601,768) COMMAND(601,1024) COMMAND(601,768) "
          "COMMAND(601,1024) COMMAND(601,768) COMMAND(601,1281) COMMAND(601,1024) COMMAND(601,768) "
          "COMMAND(601,1281) COMMAND(601,1024) COMMAND(601,768)"}},
        {"edit.replacesel", {"\"aXc\" 2-2 log=COMMAND(601,1024) COMMAND(601,768)", nullptr}},
        {"edit.readonly", {"\"aXc\" style=1 log=-", nullptr}},
        {"edit.killfocus", {"COMMAND(601,512)", nullptr}},
        {"edit.multiline", {"lines=3 index2=10 length1=3 code=141", nullptr}},
        {"listbox.sorted", {"00202 apple,Apple,Banana,pear,quince log=-", nullptr}},
        {"listbox.data", {"77 bad=-1 find=2 exact=0", nullptr}},
        {"listbox.setcursel", {"3 cur=3 bad=-1 after=3 log=-", nullptr}},
        {"listbox.click", {"cur=2 log=COMMAND(701,1)", nullptr}},
        {"listbox.down", {"cur=3 log=COMMAND(701,1)", nullptr}},
        {"listbox.end", {"cur=4 top=2 log=COMMAND(701,1)", nullptr}},
        {"listbox.delete", {"4 Apple,Banana,pear,quince cur=3", nullptr}},
        {"listbox.reset", {"0 cur=-1 log=-", nullptr}},
        {"listbox.ownerdraw.create", {"MEASUREITEM(702)", nullptr}},
        {"listbox.ownerdraw.items", {"data=5678 height=20", nullptr}},
        {"listbox.ownerdraw.paint", {"DRAWITEM(702,type=2,item=0) DRAWITEM(702,type=2,item=1)", nullptr}},
        {"combo.items", {"44.1 kHz,48 kHz,96 kHz data=48000 cur=-1 style=3 log=-", nullptr}},
        {"combo.setcursel", {"0 text=44.1 kHz log=-", nullptr}},
        {"combo.down", {"cur=1 log=COMMAND(801,9) COMMAND(801,1)", nullptr}},
        {"combo.drop", {"dropped=1 log=COMMAND(801,7)", nullptr}},
        {"combo.close", {"dropped=0 log=COMMAND(801,10) COMMAND(801,8)", nullptr}},
        {"listview.insert", {"3 log=LVN_INSERTITEM(901) LVN_INSERTITEM(901) LVN_INSERTITEM(901)", nullptr}},
        {"listview.select",
         {"count=2 next=1,2 log=LVN_ITEMCHANGING(901) LVN_ITEMCHANGED(901) LVN_ITEMCHANGING(901) "
          "LVN_ITEMCHANGED(901)",
          nullptr}},
        {"listview.text", {"Producer", nullptr}},
        // Wine announces a state change (LVN_ITEMCHANGING) for an item that had no state to lose.
        {"listview.delete",
         {"1 2 selected=2 log=LVN_DELETEITEM(901)",
          "1 2 selected=2 log=LVN_ITEMCHANGING(901) LVN_DELETEITEM(901)"}},
        {"trackbar.defaults", {"0..100 page=20 line=1 pos=0 log=-", nullptr}},
        {"trackbar.range", {"pos=63 pos=20 previouspage=12 log=-", nullptr}},
        {"trackbar.ticks", {"14", nullptr}},
        {"trackbar.pagedown", {"pos=30 log=HSCROLL(3,0) HSCROLL(8,0)", nullptr}},
        {"trackbar.left", {"pos=29 log=HSCROLL(0,0) HSCROLL(8,0)", nullptr}},
        {"trackbar.home", {"pos=0 log=HSCROLL(6,0) HSCROLL(8,0)", nullptr}},
        {"trackbar.end", {"pos=63 log=HSCROLL(7,0) HSCROLL(8,0)", nullptr}},
        // Wine ends the track twice, at the release and again when the capture goes.
        {"trackbar.pageclick",
         {"pos=53 log=HSCROLL(2,0) HSCROLL(8,0) NM_RELEASEDCAPTURE(1001)",
          "pos=53 log=HSCROLL(2,0) HSCROLL(8,0) HSCROLL(8,0) NM_RELEASEDCAPTURE(1001)"}},
        // Wine ends the track twice, at the release and again when the capture goes.
        {"trackbar.drag",
         {"pos=63 log=HSCROLL(5,63) HSCROLL(4,63) HSCROLL(8,0) NM_RELEASEDCAPTURE(1001)",
          "pos=63 log=HSCROLL(5,63) HSCROLL(4,63) HSCROLL(8,0) HSCROLL(8,0) NM_RELEASEDCAPTURE(1001)"}},
        {"trackbar.sel", {"0-0", nullptr}},
        {"trackbar.vertical", {"pos=1 log=VSCROLL(1,0) VSCROLL(8,0)", nullptr}},
        {"progress", {"range=6553600 previous=0 step=10 stepit=45->5 delta=5->50 high=50", nullptr}},
        {"tab.items", {"3 cur=0 log=-", nullptr}},
        {"tab.setcursel", {"0 cur=2 log=-", nullptr}},
        {"tab.refused", {"cur=2 log=TCN_SELCHANGING(1201) NM_CLICK(1201)", nullptr}},
        {"tab.allowed", {"cur=1 log=TCN_SELCHANGING(1201) TCN_SELCHANGE(1201) NM_CLICK(1201)", nullptr}},
        {"tab.beside", {"cur=1 log=NM_CLICK(1201)", nullptr}},
        {"richedit.text", {"length=28 lines=4 index1=6 index3=19 fromchar=1", nullptr}},
        {"richedit.format", {"all=0-26 applied=1 bold=1 plain=0", nullptr}},
        {"richedit.paragraph", {"applied=1 alignment=3 seltext=\"Driver:\"", nullptr}},
        {"dialog.create", {"made focus=10 log=INITDIALOG(10)", nullptr}},
        {"dialog.items", {"edit=text defid=1397424129 class=#32770", nullptr}},
        {"dialog.units", {"6x13", nullptr}},
        {"dialog.tab", {"focus=21 focus=11 focus=1 okstyle=1 pressstyle=0 log=-", nullptr}},
        {"dialog.arrow", {"focus=22 checks=010 log=COMMAND(22)", nullptr}},
        {"dialog.arrowwrap", {"focus=23 log=COMMAND(21) COMMAND(23)", nullptr}},
        {"dialog.return", {"COMMAND(1)", nullptr}},
        {"dialog.escape", {"COMMAND(2)", nullptr}},
        {"dialog.mnemonic.button", {"focus=11 log=COMMAND(11)", nullptr}},
        {"dialog.mnemonic.static", {"focus=10 sel=0-4 log=-", nullptr}},
        {"dialog.int", {"-42 1 text=-42", nullptr}},
        {"dialog.checkradio", {"001", nullptr}},
        {"propsheet.create", {"made apply=1 log=INIT(1) SETACTIVE(1)", nullptr}},
        {"propsheet.refuse", {"result=0 stayed=1 log=KILLACTIVE(1)", nullptr}},
        {"propsheet.allow", {"result=1 changed=1 log=KILLACTIVE(1) INIT(2) SETACTIVE(2)", nullptr}},
        {"propsheet.cancel", {"ended=1 log=QUERYCANCEL(2) RESET(1) RESET(2)", nullptr}},
        {"menu", {"count=3 check=0,8 state134=4104 state2=1 text2=&Exit id1=0 enable=1 missing=-1", nullptr}},
    };
    // Returning the map itself and not a copy matters to windowsAnswer, which calls this function
    // again to get end(): the two iterators can be compared only because they belong to the same
    // container.
    return answers;
}

} // namespace

// Finds the row by exact id and returns its Windows text, handing the Wine text back through the
// second parameter. That pointer is written on both paths without a test, so the caller must pass
// the address of a real variable, and it never keeps a value from an earlier lookup. For
// "listview.delete" both texts are set; for "listview.text" the Wine pointer comes back null.
const char* windowsAnswer(const std::string& id, const char** wine) {
    auto it = table().find(id);
    if (it == table().end()) {
        *wine = nullptr;
        // An unknown id yields this ordinary string and not a null pointer, so the result can be
        // printed or compared without a check. A new case without a row, or one whose id is
        // misspelt, shows itself by this text.
        return "(no answer in the table)";
    }
    *wine = it->second.wine;
    // Both pointers refer to string literals, which last as long as the program, so the caller may
    // keep them and must not free them.
    return it->second.windows;
}

} // namespace conformance::controls
