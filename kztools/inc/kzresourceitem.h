#pragma once

// KzResourceItem: one entry of the resource store's string or bitmap table, identified by a
// numeric id and carrying a symbolic name for the generated header. Subclasses add the body.
//
// Ownership: items are reference counted like every KzObject; a store's table owns its items.
// The virtual functions continue KzObject's slots in their fixed order; keep it.

#include "kztools/inc/kzobject.h"
#include "kztools/inc/kzstring.h"

#include <cstdint>

class KzByteBuffer;

class KzResourceItem : public KzObject {
public:
    static constexpr int32_t kTypeNumber = 30030;

    int32_t typeNumber() const override { return kTypeNumber; }
    // Orders by id; 0 against anything that is not an item.
    int32_t compare(const KzObject& other) const override;
    bool equals(const KzObject& other) const override;

    virtual KzResourceItem* clone() const = 0;              // slot 7: an empty item of the same class
    virtual const char* namePrefix() const = 0;             // slot 8
    virtual void readBody(KzByteBuffer& buffer) = 0;        // slot 9
    virtual void writeBody(KzByteBuffer& buffer) const = 0; // slot 10

    uint32_t id() const { return m_id; }
    void setId(uint32_t id) { m_id = id; }
    const KzString& name() const { return m_name; }
    // Turns a free-form name into a symbol: trimmed, blanks as "_", upper case, class prefix.
    // An empty name becomes the id.
    void setName(const char* name);

    // Stream form: name (string), id (32-bit), then the body. The name is taken as stored.
    void read(KzByteBuffer& buffer);
    void write(KzByteBuffer& buffer) const;

protected:
    KzResourceItem() = default;

private:
    uint32_t m_id = 0;
    KzString m_name;
};
