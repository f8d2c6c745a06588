/*
 * Limits the base list to elements with one exact type number; null and other types never reach
 * KzList::add.
 */
#include "kztools/inc/kztypedlist.h"

KzTypedList::KzTypedList(int32_t elementType, int32_t initialCapacity)
    : KzList(initialCapacity), m_elementType(elementType) {}

bool KzTypedList::accepts(const KzObject* element) const {
    return element && element->typeNumber() == m_elementType;
}

bool KzTypedList::add(KzObject* element) {
    return accepts(element) && KzList::add(element);
}
