#pragma once

// Size of one packed sample for a bit depth, shared by the host buffers, the sample streams and the
// device layer's ring arithmetic. Unknown depths give 0, so callers can treat 0 as "unsupported".

#include <cstdint>

constexpr uint8_t kzBytesPerSample(int bitDepth) {
    switch (bitDepth) {
    case 16:
        return 2;
    case 20:
    case 24:
        return 3;
    case 32:
        return 4;
    default:
        return 0;
    }
}
