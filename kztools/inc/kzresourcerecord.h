#pragma once

// KzResourceRecord: where a stored control record lies inside the resource store's data, with
// the id and control type code read from its head. Owned by the store's record table.

#include "kztools/inc/kzobject.h"

#include <cstdint>

class KzResourceRecord : public KzObject {
public:
    static constexpr int32_t kTypeNumber = 30033;

    KzResourceRecord(int32_t offset, int32_t id, int32_t kind) : m_offset(offset), m_id(id), m_kind(kind) {}

    int32_t typeNumber() const override { return kTypeNumber; }

    int32_t offset() const { return m_offset; }
    int32_t id() const { return m_id; }
    int32_t kind() const { return m_kind; }

private:
    int32_t m_offset;
    int32_t m_id;
    int32_t m_kind;
};
