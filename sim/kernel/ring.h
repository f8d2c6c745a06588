#pragma once

// The device side of the exchange area's rings, with the same wrap and overwrite rules as the
// library's side: a write that overtakes the read position overwrites the oldest data and leaves
// the ring full; a read delivers what is held, wrapping at the capacity. Called by the streaming
// engine only, under its lock; the other side of each ring is the driver library.

#include "platform/kzaudio/kzaudio.h"

#include <cstdint>

namespace sim {

void ringWrite(kzaudio::KzRingBuffer& ring, const uint8_t* bytes, uint32_t n);
// Returns the bytes delivered (fewer than n when the ring holds fewer).
uint32_t ringRead(kzaudio::KzRingBuffer& ring, uint8_t* bytes, uint32_t n);
void ringReset(kzaudio::KzRingBuffer& ring);

} // namespace sim
