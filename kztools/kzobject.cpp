/*
 * Gives the base behaviour: a value of 0, every comparison equal, broadcasts ignored, and
 * unreferenced at a count of zero or less.
 */
#include "kztools/inc/kzobject.h"

KzObject::~KzObject() = default;

bool KzObject::isUnreferenced() const {
    return m_referenceCount <= 0;
}

int32_t KzObject::typeNumber() const {
    return kTypeNumber;
}

int32_t KzObject::integerValue() const {
    return 0;
}

int32_t KzObject::compare(const KzObject&) const {
    return 0;
}

void KzObject::onBroadcast(int32_t, int32_t) {}

bool KzObject::equals(const KzObject&) const {
    return true;
}
