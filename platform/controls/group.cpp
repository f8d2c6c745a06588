#include "platform/controls/group.h"

#include "platform/controls/button.h"
#include "platform/controls/control_base.h"
#include "platform/window/message.h"

#include <algorithm>
#include <strings.h>

namespace platform::controls {

std::vector<Hwnd> groupOf(Hwnd control) {
    std::vector<Hwnd> siblings;
    for (Hwnd h = getWindow(control, GW_HWNDFIRST); h; h = getWindow(h, GW_HWNDNEXT))
        siblings.push_back(h);
    auto at = std::find(siblings.begin(), siblings.end(), control);
    if (at == siblings.end())
        return {control};
    auto first = at;
    while (first != siblings.begin() && !(styleOf(*first) & WS_GROUP))
        --first;
    auto last = at + 1;
    while (last != siblings.end() && !(styleOf(*last) & WS_GROUP))
        ++last;
    return std::vector<Hwnd>(first, last);
}

void uncheckOtherRadios(Hwnd control) {
    char name[16];
    for (Hwnd other : groupOf(control)) {
        if (other == control || getClassName(other, name, sizeof name) == 0)
            continue;
        if (strcasecmp(name, WC_BUTTON) == 0 && (styleOf(other) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
            sendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

} // namespace platform::controls
