// The rich edit control: paragraphs as the control counts them, selection, character formats.

#include "tests/conformance/controls_cases.h"

#include "platform/controls/edit.h"
#include "platform/controls/richedit.h"
#include "platform/window/message.h"
#include "platform/window/window.h"

namespace conformance::controls {

using namespace platform;

// One control goes through all the steps, and the format messages act on the current selection, so
// the order of the EM_SETSEL calls decides what each of them reads or changes.
void runRichEdit() {
    Hwnd rich = make(RICHEDIT_CLASSA, "", ES_MULTILINE | ES_READONLY | WS_VSCROLL, 1301, 10, 10, 300, 120);
    setWindowText(rich, "Title\nDriver:\t1.0\n\nStatus");
    report("richedit.text", "length=" + number(getWindowTextLength(rich)) +
                                " lines=" + number(sendMessage(rich, EM_GETLINECOUNT, 0, 0)) +
                                " index1=" + number(sendMessage(rich, EM_LINEINDEX, 1, 0)) +
                                " index3=" + number(sendMessage(rich, EM_LINEINDEX, 3, 0)) +
                                " fromchar=" + number(sendMessage(rich, EM_LINEFROMCHAR, 8, 0)));
    // The range 0 to -1 selects everything; it is read back before the next selection replaces it.
    sendMessage(rich, EM_SETSEL, 0, -1);
    CHARRANGE all;
    sendMessage(rich, EM_EXGETSEL, 0, reinterpret_cast<LParam>(&all));
    sendMessage(rich, EM_SETSEL, 0, 5);
    CHARFORMATA bold;
    // The mask names the attributes to change, so the other formatting of "Title", characters 0 to
    // 5, is left alone.
    bold.dwMask = CFM_BOLD;
    bold.dwEffects = CFE_BOLD;
    LResult applied = sendMessage(rich, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LParam>(&bold));
    // An empty selection reads the format at the caret: position 1 is inside the bold word,
    // position 7 in the plain line after it.
    sendMessage(rich, EM_SETSEL, 1, 1);
    CHARFORMATA read;
    sendMessage(rich, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LParam>(&read));
    sendMessage(rich, EM_SETSEL, 7, 7);
    CHARFORMATA plain;
    sendMessage(rich, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LParam>(&plain));
    report("richedit.format", "all=" + std::to_string(all.cpMin) + "-" + std::to_string(all.cpMax) +
                                  " applied=" + number(applied) +
                                  " bold=" + std::to_string((read.dwEffects & CFE_BOLD) != 0) +
                                  " plain=" + std::to_string((plain.dwEffects & CFE_BOLD) != 0));
    PARAFORMAT centre;
    centre.dwMask = PFM_ALIGNMENT;
    centre.wAlignment = PFA_CENTER;
    // Alignment belongs to whole paragraphs, so two selected characters are enough to centre the
    // title line.
    sendMessage(rich, EM_SETSEL, 0, 2);
    LResult para = sendMessage(rich, EM_SETPARAFORMAT, 0, reinterpret_cast<LParam>(&centre));
    PARAFORMAT got;
    sendMessage(rich, EM_GETPARAFORMAT, 0, reinterpret_cast<LParam>(&got));
    char selected[16] = "";
    // Characters 6 to 13 are "Driver:", seven and a terminator. The message passes no size, so the
    // range has to fit the 16 bytes.
    sendMessage(rich, EM_SETSEL, 6, 13);
    sendMessage(rich, EM_GETSELTEXT, 0, reinterpret_cast<LParam>(selected));
    report("richedit.paragraph", "applied=" + number(para) + " alignment=" + std::to_string(got.wAlignment) +
                                     " seltext=\"" + selected + "\"");
    destroy(rich);
}

} // namespace conformance::controls
