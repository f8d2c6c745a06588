#pragma once

// KzTypedList: a KzList that takes only elements of one class type number.
// Ownership and threading as KzList.

#include "kztools/inc/kzlist.h"

class KzTypedList : public KzList {
public:
    static constexpr int32_t kTypeNumber = 30002;

    explicit KzTypedList(int32_t elementType = KzObject::kTypeNumber,
                         int32_t initialCapacity = kDefaultCapacity);

    int32_t typeNumber() const override { return kTypeNumber; }
    bool add(KzObject* element) override;

    int32_t elementType() const { return m_elementType; }

protected:
    bool accepts(const KzObject* element) const;

private:
    int32_t m_elementType;
};
