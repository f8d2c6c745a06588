#pragma once

// KzSortedList: a KzTypedList kept in ascending order of its elements' compare while its sorted
// flag is set. Equal elements keep their insertion order reversed: a new one goes in front of
// those already there. Ownership and threading as KzList.

#include "kztools/inc/kztypedlist.h"

class KzSortedList : public KzTypedList {
public:
    static constexpr int32_t kTypeNumber = 30003;

    explicit KzSortedList(int32_t elementType = KzObject::kTypeNumber,
                          int32_t initialCapacity = kDefaultCapacity);

    int32_t typeNumber() const override { return kTypeNumber; }
    bool add(KzObject* element) override;
    int32_t indexOfEqual(const KzObject* element) const override;

    virtual bool appendUnsorted(KzObject* element); // slot 24: appends and clears the sorted flag
    virtual void sort();                            // slot 25: sorts and sets the sorted flag

    bool isSorted() const { return m_sorted; }
    // Setting the flag on a list that is not sorted sorts it.
    void setSorted(bool sorted);

private:
    int32_t lowerBound(const KzObject& element) const;

    bool m_sorted = true;
};
