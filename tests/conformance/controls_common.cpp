// Trackbars, progress bars and tab controls: ranges and positions, the scroll messages of keys and
// mouse, ticks, and tab changes the parent may refuse.

#include "tests/conformance/controls_cases.h"

#include "platform/controls/progress.h"
#include "platform/controls/tabcontrol.h"
#include "platform/controls/trackbar.h"
#include "platform/window/input.h"
#include "platform/window/message.h"
#include "platform/window/window.h"

namespace conformance::controls {

using namespace platform;

namespace {

// Exercises trackbars, a progress bar and a tab control, reading ranges, positions and selections
// back after messages, keys and mouse input. Each function keeps one control through a chain of
// cases, so a position left by one step is the starting point of the next. The parent's log is
// shared by all of them and is emptied by each takeLog, so whatever one step leaves there turns up
// in the next report that prints the log.
std::string position(Hwnd bar) {
    return "pos=" + number(sendMessage(bar, TBM_GETPOS, 0, 0));
}

void trackbar() {
    Hwnd bar = make(TRACKBAR_CLASS, "", TBS_HORZ | TBS_AUTOTICKS, 1001, 10, 10, 200, 30);
    // No takeLog stands between making the bar and this report, so the expected "-" also says that
    // creation told the parent nothing.
    report("trackbar.defaults", number(sendMessage(bar, TBM_GETRANGEMIN, 0, 0)) + ".." +
                                    number(sendMessage(bar, TBM_GETRANGEMAX, 0, 0)) +
                                    " page=" + number(sendMessage(bar, TBM_GETPAGESIZE, 0, 0)) +
                                    " line=" + number(sendMessage(bar, TBM_GETLINESIZE, 0, 0)) + " " +
                                    position(bar) + " log=" + takeLog());
    sendMessage(bar, TBM_SETRANGE, 1, makeLParam(0, 63));
    // 100 lies beyond the new maximum, so the position is clamped to 63. It is saved as text at
    // once because the next message moves the bar to 20.
    sendMessage(bar, TBM_SETPOS, 1, 100);
    std::string clamped = position(bar);
    sendMessage(bar, TBM_SETPOS, 1, 20);
    // Returns the page size in force until now. None had been set, and the expected values follow
    // the range at a fifth of it: 20 for 0..100, 12 for 0..63. From here on a page is 10, on which
    // the key and click cases rely.
    LResult previousPage = sendMessage(bar, TBM_SETPAGESIZE, 0, 10);
    report("trackbar.range",
           clamped + " " + position(bar) + " previouspage=" + number(previousPage) + " log=" + takeLog());
    // A tick every 5 units over 0..63 gives 12 ticks from 5 to 60, and the two ends make 14.
    sendMessage(bar, TBM_SETTICFREQ, 5, 0);
    report("trackbar.ticks", number(sendMessage(bar, TBM_GETNUMTICS, 0, 0)));
    setFocus(bar);
    takeLog();
    // The keys form a chain from position 20: page down gives 30, left 29, home 0 and end 63. Each
    // logs its own scroll code followed by 8, TB_ENDTRACK.
    key(bar, VK_NEXT);
    report("trackbar.pagedown", position(bar) + " log=" + takeLog());
    key(bar, VK_LEFT);
    report("trackbar.left", position(bar) + " log=" + takeLog());
    key(bar, VK_HOME);
    report("trackbar.home", position(bar) + " log=" + takeLog());
    key(bar, VK_END);
    report("trackbar.end", position(bar) + " log=" + takeLog());
    Rect thumb;
    sendMessage(bar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LParam>(&thumb));
    int y = (thumb.top + thumb.bottom) / 2;
    // The thumb stands at the right end after VK_END, so x=12 falls in the channel to its left and
    // moves it back one page, from 63 to 53. The height is taken from the thumb so that the click
    // meets the channel.
    click(bar, 12, y);
    report("trackbar.pageclick", position(bar) + " log=" + takeLog());
    // The page click has moved the thumb, so its rectangle must be read again, or the press would
    // miss it.
    sendMessage(bar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LParam>(&thumb));
    int x = (thumb.left + thumb.right) / 2;
    press(bar, x, y);
    Rect channel;
    sendMessage(bar, TBM_GETCHANNELRECT, 0, reinterpret_cast<LParam>(&channel));
    // Dragging past the end of the channel clamps at 63, which is also the position that the track
    // (5) and release (4) codes carry.
    moveTo(bar, channel.right + 20, y, true);
    release(bar, channel.right + 20, y);
    report("trackbar.drag", position(bar) + " log=" + takeLog());
    // The bar was made without TBS_ENABLESELRANGE, so the selection is not taken and reads 0-0.
    sendMessage(bar, TBM_SETSEL, 0, makeLParam(10, 30));
    report("trackbar.sel", number(sendMessage(bar, TBM_GETSELSTART, 0, 0)) + "-" +
                               number(sendMessage(bar, TBM_GETSELEND, 0, 0)));
    destroy(bar);
    Hwnd vertical = make(TRACKBAR_CLASS, "", TBS_VERT, 1002, 220, 10, 30, 120);
    setFocus(vertical);
    takeLog();
    key(vertical, VK_DOWN);
    report("trackbar.vertical", position(vertical) + " log=" + takeLog());
    // Gives up the focus before the bar goes and drops what that told the parent. The tab case
    // reports its log without emptying it first and would otherwise show those tokens.
    setFocus(0);
    takeLog();
    destroy(vertical);
}

// The setters return the old value, so one run shows defaults and changes together. Stepping 10
// from 45 passes the maximum of 50 and wraps to 5, while PBM_DELTAPOS with 100 does not wrap but
// stops at 50.
void progress() {
    Hwnd bar = make(PROGRESS_CLASS, "", 0, 1101, 10, 10, 200, 16);
    LResult range = sendMessage(bar, PBM_SETRANGE, 0, makeLParam(0, 50));
    LResult previous = sendMessage(bar, PBM_SETPOS, 45, 0);
    LResult step = sendMessage(bar, PBM_SETSTEP, 10, 0);
    LResult beforeStep = sendMessage(bar, PBM_STEPIT, 0, 0);
    LResult afterStep = sendMessage(bar, PBM_GETPOS, 0, 0);
    LResult delta = sendMessage(bar, PBM_DELTAPOS, 100, 0);
    report("progress", "range=" + number(range) + " previous=" + number(previous) + " step=" + number(step) +
                           " stepit=" + number(beforeStep) + "->" + number(afterStep) +
                           " delta=" + number(delta) + "->" + number(sendMessage(bar, PBM_GETPOS, 0, 0)) +
                           " high=" + number(sendMessage(bar, PBM_GETRANGE, 0, 0)));
    destroy(bar);
}

void tabs() {
    Hwnd tab = make(WC_TABCONTROL, "", 0, 1201, 10, 10, 300, 100);
    for (const char* name : {"Output", "Monitor", "Misc"}) {
        std::string t = name;
        TCITEMA item;
        item.mask = TCIF_TEXT;
        item.pszText = t.data();
        // The current item count serves as the index, so each tab is appended. The name is copied
        // into a string because pszText needs writable characters, and that copy must live until
        // the message returns.
        sendMessage(tab, TCM_INSERTITEMA, static_cast<WParam>(sendMessage(tab, TCM_GETITEMCOUNT, 0, 0)),
                    reinterpret_cast<LParam>(&item));
    }
    report("tab.items", number(sendMessage(tab, TCM_GETITEMCOUNT, 0, 0)) +
                            " cur=" + number(sendMessage(tab, TCM_GETCURSEL, 0, 0)) + " log=" + takeLog());
    // Selecting by message returns the old index and sends the parent no TCN notifications; those
    // belong to the clicks below.
    LResult previous = sendMessage(tab, TCM_SETCURSEL, 2, 0);
    report("tab.setcursel",
           number(previous) + " cur=" + number(sendMessage(tab, TCM_GETCURSEL, 0, 0)) + " log=" + takeLog());
    Rect second;
    sendMessage(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LParam>(&second));
    int x = (second.left + second.right) / 2;
    int y = (second.top + second.bottom) / 2;
    // The same click is made twice with only the parent's answer changed. Refused, the selection
    // stays at 2 and no TCN_SELCHANGE follows; allowed, it moves to 1. The refusal has to be
    // lifted in between.
    refuseTabChange(true);
    click(tab, x, y);
    report("tab.refused", "cur=" + number(sendMessage(tab, TCM_GETCURSEL, 0, 0)) + " log=" + takeLog());
    refuseTabChange(false);
    click(tab, x, y);
    report("tab.allowed", "cur=" + number(sendMessage(tab, TCM_GETCURSEL, 0, 0)) + " log=" + takeLog());
    // This point is inside the 300 by 100 control but on no tab, so the selection stays and
    // NM_CLICK comes alone.
    click(tab, 290, 90);
    report("tab.beside", "cur=" + number(sendMessage(tab, TCM_GETCURSEL, 0, 0)) + " log=" + takeLog());
    setFocus(0);
    takeLog();
    destroy(tab);
}

} // namespace

void runCommonControls() {
    trackbar();
    progress();
    tabs();
}

} // namespace conformance::controls
