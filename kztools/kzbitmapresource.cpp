#include "kztools/inc/kzbitmapresource.h"

#include "kztools/inc/kzbytebuffer.h"

#include <utility>

namespace {

// Bytes of a width x height picture, or -1 when the dimensions are negative or too large to be
// held in one buffer.
int64_t pixelBytes(int32_t width, int32_t height) {
    if (width < 0 || height < 0)
        return -1;
    int64_t pixels = int64_t(width) * height;
    if (pixels > INT32_MAX / KzBitmapResource::kBytesPerPixel)
        return -1;
    return pixels * KzBitmapResource::kBytesPerPixel;
}

} // namespace

bool KzBitmapResource::setPixels(int32_t width, int32_t height, std::vector<uint8_t> pixels) {
    int64_t bytes = pixelBytes(width, height);
    if (bytes < 0 || size_t(bytes) != pixels.size())
        return false;
    m_width = width;
    m_height = height;
    m_pixels = std::move(pixels);
    return true;
}

void KzBitmapResource::clearPixels() {
    m_width = 0;
    m_height = 0;
    m_pixels.clear();
}

// The dimensions come from data: nothing is allocated before they are known to fit in what
// remains, and a picture that does not fit is dropped whole rather than shown half-read.
void KzBitmapResource::readBody(KzByteBuffer& buffer) {
    clearPixels();
    int32_t width = 0;
    int32_t height = 0;
    if (!buffer.readInt32(width) || !buffer.readInt32(height))
        return;
    int64_t bytes = pixelBytes(width, height);
    if (bytes < 0 || bytes > buffer.remaining()) {
        buffer.seekEnd();
        return;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(bytes));
    buffer.read(pixels.data(), int(bytes));
    setPixels(width, height, std::move(pixels));
}

void KzBitmapResource::writeBody(KzByteBuffer& buffer) const {
    buffer.writeInt32(m_width);
    buffer.writeInt32(m_height);
    buffer.write(m_pixels.data(), int(m_pixels.size()));
}
