#pragma once

// KzObject: root of every polymorphic toolkit class. It carries an intrusive reference count
// and a class type number. retain/release only count; whoever drops the last reference (a list,
// the root's capture, a picture's bitmap) deletes the object when isUnreferenced holds.
//
// Threading: the count is a plain integer. An object and everything that holds references on it
// belong to one thread at a time.
//
// The virtual functions are declared in their fixed slot order; keep it when adding members.

#include <cstdint>

class KzObject {
public:
    static constexpr int32_t kTypeNumber = 30000;

    KzObject() = default;
    // A copy is a new object: nobody holds a reference on it yet.
    KzObject(const KzObject&) {}
    KzObject& operator=(const KzObject&) { return *this; }

    virtual ~KzObject();                                  // slot 0
    virtual bool isUnreferenced() const;                  // slot 1
    virtual int32_t typeNumber() const;                   // slot 2
    virtual int32_t integerValue() const;                 // slot 3: 0; no class overrides it
    virtual int32_t compare(const KzObject& other) const; // slot 4: -1, 0 or 1
    virtual void onBroadcast(int32_t a, int32_t b);       // slot 5: what KzList::forEach calls
    virtual bool equals(const KzObject& other) const;     // slot 6

    void retain() { ++m_referenceCount; }
    void release() { --m_referenceCount; }
    int32_t referenceCount() const { return m_referenceCount; }

private:
    int32_t m_referenceCount = 0;
};
