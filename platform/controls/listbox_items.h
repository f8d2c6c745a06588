#pragma once

// Internal: the items of a list box or a combo box's list: texts, item data and the selection,
// with the system's sorting (letter case ignored) and search rules.
// Threads: the control's thread.

#include <cstdint>
#include <string>
#include <vector>

namespace platform::controls {

struct ListItem {
    std::string text;
    std::uintptr_t data = 0;
};

class ListItems {
public:
    int count() const { return static_cast<int>(m_items.size()); }
    bool valid(std::intptr_t index) const { return index >= 0 && index < count(); }
    const ListItem& at(int index) const { return m_items[static_cast<std::size_t>(index)]; }
    ListItem& at(int index) { return m_items[static_cast<std::size_t>(index)]; }
    // Where a sorted list puts the text: before the first item that does not sort before it.
    int sortedPosition(const std::string& text) const;
    // -1 (append) or an index up to count(); the index inserted at, or -1.
    int insert(int index, ListItem item);
    bool erase(int index);
    void clear() { m_items.clear(); }
    // The first item after `start` (wrapping; -1 searches from the top) whose text begins with
    // `prefix` (or equals it when `exact`), letter case ignored; -1 for none.
    int find(int start, const std::string& prefix, bool exact) const;

private:
    std::vector<ListItem> m_items;
};

} // namespace platform::controls
