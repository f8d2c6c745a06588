#pragma once

// The converter the graph puts between a PCM output and an input that takes the same channels and
// rate at the other sample width: 16-bit to 24-bit samples (shifted up) and 24-bit to 16-bit
// (rounded to the nearest, kept within range). Pins "In" and "Out".
//
// Threads: as TransformFilter.

#include "platform/com/com.h"

namespace platform::media {

// A new converter; the interface `iid` of it with one reference.
HRESULT createWidthConverter(const IID& iid, void** object);

} // namespace platform::media
