#include "kztools/inc/kzlist.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

KzList::KzList(int32_t initialCapacity) {
    if (initialCapacity <= 0 || initialCapacity > kMaxInitialCapacity)
        initialCapacity = kDefaultCapacity;
    m_elements = std::make_unique<KzObject*[]>(size_t(initialCapacity));
    m_capacity = initialCapacity;
}

KzList::KzList(const KzList& other) : KzObject(other) {
    adopt(other);
}

KzList& KzList::operator=(const KzList& other) {
    if (this != &other)
        adopt(other);
    return *this;
}

KzList::~KzList() {
    KzList::clear();
}

// Takes references on the other list's elements first, so that elements both lists hold survive
// the clearing of our own.
void KzList::adopt(const KzList& other) {
    auto elements = std::make_unique<KzObject*[]>(size_t(other.m_capacity));
    for (int32_t i = 0; i < other.m_count; ++i) {
        elements[i] = other.m_elements[i];
        elements[i]->retain();
    }
    KzList::clear();
    m_elements = std::move(elements);
    m_capacity = other.m_capacity;
    m_count = other.m_count;
    m_iterator = -1;
}

int32_t KzList::count() const {
    return m_count;
}

void KzList::listHook() {}

bool KzList::add(KzObject* element) {
    return insertAt(m_count, element);
}

bool KzList::makeRoom() {
    if (m_count < m_capacity)
        return true;
    if (m_count >= kMaxCount)
        return false;
    int32_t capacity = std::min(m_capacity * 2, kMaxCount);
    auto elements = std::make_unique<KzObject*[]>(size_t(capacity));
    std::copy_n(m_elements.get(), m_count, elements.get());
    m_elements = std::move(elements);
    m_capacity = capacity;
    return true;
}

// The iterator keeps pointing at the element it pointed at before, or past the end. An element
// appended while a walk is at the end is therefore the next one returned.
bool KzList::insertAt(int32_t index, KzObject* element) {
    if (!element || index < 0 || index > m_count || !makeRoom())
        return false;
    KzObject** slots = m_elements.get();
    std::copy_backward(slots + index, slots + m_count, slots + m_count + 1);
    slots[index] = element;
    if (m_iterator >= index && index < m_count)
        ++m_iterator;
    ++m_count;
    element->retain();
    return true;
}

// Releases the entry's reference; the iterator keeps pointing at the same element, or at the one
// that followed a removed current element.
void KzList::removeAt(int32_t index) {
    KzObject* element = m_elements[index];
    KzObject** slots = m_elements.get();
    std::copy(slots + index + 1, slots + m_count, slots + index);
    --m_count;
    if (m_iterator > index)
        --m_iterator;
    element->release();
}

bool KzList::remove(KzObject* element) {
    int32_t index = indexOf(element);
    if (index < 0)
        return false;
    removeAt(index);
    return true;
}

bool KzList::removeAndDelete(KzObject* element) {
    if (!remove(element))
        return false;
    if (element->isUnreferenced())
        delete element;
    return true;
}

void KzList::removeAll() {
    for (int32_t i = 0; i < m_count; ++i)
        m_elements[i]->release();
    m_count = 0;
    m_iterator = -1;
}

// The list is emptied before any element is deleted, so destructors may use it. Which elements
// to delete is decided before deleting any: an element's destructor may delete others it holds,
// and an element listed twice is deleted once.
void KzList::clear() {
    std::vector<KzObject*> dropped(m_elements.get(), m_elements.get() + m_count);
    m_count = 0;
    m_iterator = -1;
    for (KzObject* element : dropped)
        element->release();
    std::vector<KzObject*> doomed;
    std::unordered_set<KzObject*> seen;
    for (KzObject* element : dropped) {
        if (seen.insert(element).second && element->isUnreferenced())
            doomed.push_back(element);
    }
    for (KzObject* element : doomed)
        delete element;
}

int32_t KzList::indexOfEqual(const KzObject* element) const {
    if (!element)
        return -1;
    for (int32_t i = 0; i < m_count; ++i) {
        const KzObject* candidate = m_elements[i];
        if (candidate->typeNumber() == element->typeNumber() && candidate->equals(*element))
            return i;
    }
    return -1;
}

KzObject* KzList::findEqual(const KzObject* element) const {
    return at(indexOfEqual(element));
}

bool KzList::contains(const KzObject* element) const {
    return indexOf(element) >= 0;
}

int32_t KzList::indexOf(const KzObject* element) const {
    if (!element)
        return -1;
    for (int32_t i = 0; i < m_count; ++i) {
        if (m_elements[i] == element)
            return i;
    }
    return -1;
}

void KzList::first() {
    m_iterator = 0;
}

KzObject* KzList::next() {
    if (m_iterator < 0 || m_iterator >= m_count)
        return nullptr;
    return m_elements[m_iterator++];
}

void KzList::last() {
    m_iterator = m_count - 1;
}

KzObject* KzList::previous() {
    if (m_iterator < 0 || m_iterator >= m_count)
        return nullptr;
    return m_elements[m_iterator--];
}

KzObject* KzList::at(int32_t index) const {
    if (index < 0 || index >= m_count)
        return nullptr;
    return m_elements[index];
}

KzObject* KzList::operator[](int32_t index) const {
    return at(index);
}

bool KzList::addUnique(KzObject* element) {
    return !contains(element) && add(element);
}

bool KzList::addIfNoEqual(KzObject* element) {
    return !findEqual(element) && add(element);
}

// Indexed afresh each round: a handler may change the list.
void KzList::forEach(int32_t a, int32_t b) {
    for (int32_t i = 0; i < m_count; ++i)
        m_elements[i]->onBroadcast(a, b);
}
