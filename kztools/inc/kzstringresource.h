#pragma once

// KzStringResource: a text of the resource store, looked up by controls for their captions.

#include "kztools/inc/kzresourceitem.h"

class KzStringResource : public KzResourceItem {
public:
    static constexpr int32_t kTypeNumber = 30031;

    int32_t typeNumber() const override { return kTypeNumber; }
    KzResourceItem* clone() const override { return new KzStringResource; }
    const char* namePrefix() const override { return "IDS_"; }
    void readBody(KzByteBuffer& buffer) override;
    void writeBody(KzByteBuffer& buffer) const override;

    const KzString& text() const { return m_text; }
    void setText(const char* text) { m_text = text; }

private:
    KzString m_text;
};
