#pragma once

// KzList: an array of KzObject pointers with a built-in iterator.
//
// Ownership: the list holds one reference on each element (an element may appear more than once
// and then holds one per entry). removeAll only releases; clear, removeAndDelete and the
// destructor also delete elements that nobody references any more. Copies take their own
// references. Threading: a list and its elements belong to one thread at a time.
//
// The virtual functions continue KzObject's slots in their fixed order; keep it.

#include "kztools/inc/kzobject.h"

#include <cstdint>
#include <memory>
#include <span>

class KzList : public KzObject {
public:
    static constexpr int32_t kTypeNumber = 30001;
    static constexpr int32_t kDefaultCapacity = 5;
    static constexpr int32_t kMaxCount = 32766;
    // An explicit initial capacity above this is not trusted; the list starts small instead.
    static constexpr int32_t kMaxInitialCapacity = 5000;

    explicit KzList(int32_t initialCapacity = kDefaultCapacity);
    KzList(const KzList& other);
    KzList& operator=(const KzList& other);
    ~KzList() override;

    int32_t typeNumber() const override { return kTypeNumber; }

    virtual int32_t count() const;                               // slot 7
    virtual void listHook();                                     // slot 8: does nothing
    virtual bool add(KzObject* element);                         // slot 9: append
    virtual bool remove(KzObject* element);                      // slot 10: first occurrence
    virtual bool removeAndDelete(KzObject* element);             // slot 11
    virtual void removeAll();                                    // slot 12
    virtual void clear();                                        // slot 13
    virtual int32_t indexOfEqual(const KzObject* element) const; // slot 14
    virtual KzObject* findEqual(const KzObject* element) const;  // slot 15
    virtual bool contains(const KzObject* element) const;        // slot 16
    virtual int32_t indexOf(const KzObject* element) const;      // slot 17
    virtual void first();                                        // slot 18
    virtual KzObject* next();                                    // slot 19
    virtual void last();                                         // slot 20
    virtual KzObject* previous();                                // slot 21
    virtual KzObject* at(int32_t index) const;                   // slot 22
    virtual KzObject* operator[](int32_t index) const;           // slot 23

    bool addUnique(KzObject* element);
    bool addIfNoEqual(KzObject* element);
    // Calls onBroadcast(a, b) on every element.
    void forEach(int32_t a, int32_t b);

    int32_t capacity() const { return m_capacity; }

protected:
    // Inserts before index (0..count), retaining the element; false when null or full.
    bool insertAt(int32_t index, KzObject* element);
    std::span<KzObject*> elements() { return {m_elements.get(), size_t(m_count)}; }

private:
    bool makeRoom();
    void removeAt(int32_t index);
    void adopt(const KzList& other);

    std::unique_ptr<KzObject*[]> m_elements;
    int32_t m_count = 0;
    int32_t m_capacity = 0;
    int32_t m_iterator = -1;
};
