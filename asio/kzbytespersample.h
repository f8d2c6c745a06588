#pragma once

// Size of one packed sample for a bit depth, shared by the host buffers, the sample streams and the
// device layer's ring arithmetic. Unknown depths give 0, so callers can treat 0 as "unsupported".

#include "platform/kzaudio/kzaudio.h"

#include <cstdint>

constexpr uint8_t kzBytesPerSample(int bitDepth) {
    return kzaudio::bytesPerSample(bitDepth);
}
