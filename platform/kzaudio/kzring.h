#pragma once

// The exchange area's rings, as both sides use them: the library writes the output ring and reads
// the input ring, the kernel driver the other way round. A write that overtakes the read position
// overwrites the oldest data and leaves the ring full; a read delivers at most what is held,
// wrapping at the capacity.
//
// Threads: one writer and one reader per ring, each on its own thread, without a lock; the fill
// count is the only field both change, and only by atomic read-modify-write. Nothing allocates.

#include "platform/kzaudio/kzaudio.h"

#include <cstdint>

namespace kzaudio {

void ringWrite(KzRingBuffer& ring, const uint8_t* bytes, uint32_t n);
// Returns the bytes delivered.
uint32_t ringRead(KzRingBuffer& ring, uint8_t* bytes, uint32_t n);
// Empty, data zeroed.
void ringReset(KzRingBuffer& ring);
// The library's part of a streaming start: both rings empty, the status words cleared, its event and
// start level (frames) in place. Before the start request, while the driver does not touch the area.
void resetArea(StreamExchangeArea& area, std::uint32_t event, std::int32_t startLevel);

} // namespace kzaudio
