/*
 * Keeps elements in compare order so that adding and searching can use a binary search, and hands
 * both to the base class while the sorted flag is off.
 */
#include "kztools/inc/kzsortedlist.h"

#include <algorithm>

KzSortedList::KzSortedList(int32_t elementType, int32_t initialCapacity)
    : KzTypedList(elementType, initialCapacity) {}

// First index whose element does not compare below the given one.
int32_t KzSortedList::lowerBound(const KzObject& element) const {
    int32_t low = 0;
    int32_t high = count();
    while (low < high) {
        int32_t middle = low + (high - low) / 2;
        if (at(middle)->compare(element) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

bool KzSortedList::add(KzObject* element) {
    if (!m_sorted)
        return KzTypedList::add(element);
    // Checked before the search dereferences the element. An element equal to stored ones goes in
    // front of them.
    if (!accepts(element))
        return false;
    return insertAt(lowerBound(*element), element);
}

int32_t KzSortedList::indexOfEqual(const KzObject* element) const {
    if (!m_sorted)
        return KzTypedList::indexOfEqual(element);
    if (!element)
        return -1;
    int32_t index = lowerBound(*element);
    if (index < count() && at(index)->compare(*element) == 0)
        return index;
    return -1;
}

bool KzSortedList::appendUnsorted(KzObject* element) {
    if (!KzTypedList::add(element))
        return false;
    // The new element may be out of place, so binary search stays off until the list is sorted
    // again.
    m_sorted = false;
    return true;
}

// Merge-based, so a compare that is not a strict order cannot lead the sort out of the array.
void KzSortedList::sort() {
    auto span = elements();
    std::stable_sort(span.begin(), span.end(),
                     [](const KzObject* a, const KzObject* b) { return a->compare(*b) < 0; });
    m_sorted = true;
}

void KzSortedList::setSorted(bool sorted) {
    if (sorted && !m_sorted)
        sort();
    // Turning the flag off keeps the present order of the elements.
    m_sorted = sorted;
}
