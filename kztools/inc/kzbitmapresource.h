#pragma once

// KzBitmapResource: a picture of the resource store in the layout of a bottom-up 32-bit
// device-independent bitmap: rows from the bottom up, four bytes per pixel in the order blue,
// green, red and one ignored byte.
//
// The pixel array always holds exactly width x height x 4 bytes; a picture that cannot be read
// whole is left empty (0 x 0), so painting code may trust the dimensions.

#include "kztools/inc/kzresourceitem.h"

#include <cstdint>
#include <span>
#include <vector>

class KzBitmapResource : public KzResourceItem {
public:
    static constexpr int32_t kTypeNumber = 30032;
    static constexpr int32_t kBytesPerPixel = 4;

    int32_t typeNumber() const override { return kTypeNumber; }
    KzResourceItem* clone() const override { return new KzBitmapResource; }
    const char* namePrefix() const override { return "IDB_"; }
    void readBody(KzByteBuffer& buffer) override;
    void writeBody(KzByteBuffer& buffer) const override;

    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    std::span<const uint8_t> pixels() const { return m_pixels; }
    // False, leaving the picture as it was, unless pixels holds exactly width x height x 4 bytes.
    bool setPixels(int32_t width, int32_t height, std::vector<uint8_t> pixels);
    void clearPixels();

private:
    int32_t m_width = 0;
    int32_t m_height = 0;
    std::vector<uint8_t> m_pixels;
};
