#include "platform/controls/listbox_items.h"

#include <strings.h>

namespace platform::controls {

int ListItems::sortedPosition(const std::string& text) const {
    int position = 0;
    while (position < count() && strcasecmp(at(position).text.c_str(), text.c_str()) < 0)
        ++position;
    return position;
}

int ListItems::insert(int index, ListItem item) {
    if (index < 0)
        index = count();
    if (index > count())
        return -1;
    m_items.insert(m_items.begin() + index, std::move(item));
    return index;
}

bool ListItems::erase(int index) {
    if (!valid(index))
        return false;
    m_items.erase(m_items.begin() + index);
    return true;
}

int ListItems::find(int start, const std::string& prefix, bool exact) const {
    int n = count();
    for (int step = 1; step <= n; ++step) {
        int i = ((start < 0 ? -1 : start) + step) % n;
        const std::string& text = at(i).text;
        bool match = exact ? strcasecmp(text.c_str(), prefix.c_str()) == 0
                           : strncasecmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
        if (match)
            return i;
    }
    return -1;
}

} // namespace platform::controls
