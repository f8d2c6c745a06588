#pragma once

// Helpers for the resource store's tests: pack a decompressed layout into packed text the way the
// generator does, and build layouts by hand, damaged ones included.

#include "kztools/inc/kzbytebuffer.h"
#include "kztools/inc/kzlzwcodec.h"
#include "kztools/inc/kztext64.h"

#include <memory>
#include <string>

// Packed text in an owned buffer, as xgf_buildResources leaves it (with spare room after growth).
inline KzByteBuffer packedTextOf(const std::string& text) {
    KzByteBuffer buffer;
    buffer.write(text.data(), static_cast<int>(text.size()));
    return buffer;
}

inline std::string packText(const KzByteBuffer& data) {
    auto codec = std::make_unique<KzLzwCodec>();
    auto packed = codec->compress({data.data(), static_cast<size_t>(data.writePosition())});
    return kztext64::encode(packed);
}

inline KzByteBuffer pack(const KzByteBuffer& data) {
    return packedTextOf(packText(data));
}

inline void writePalette(KzByteBuffer& data, uint8_t base) {
    for (int i = 0; i < 45; ++i)
        data.writeByte(static_cast<uint8_t>(base + i));
}

// An item's stream form: name, id, body.
inline KzByteBuffer stringItem(const char* name, uint32_t id, const std::string& text) {
    KzByteBuffer item;
    item.writeString(std::string(name));
    item.writeInt32(static_cast<int32_t>(id));
    item.writeString(text);
    return item;
}
