#pragma once

// The library's side of the exchange area's rings. The library writes the output ring and reads
// the input ring; the kernel driver does the opposite. A write that overtakes the read position
// overwrites the oldest data and leaves the ring full; a read delivers at most what is held.
//
// Threads: the worker thread, inside a buffer switch; nothing is allocated and nothing locked.

#include "platform/kzaudio/kzaudio.h"

#include <cstdint>

void kzRingWrite(kzaudio::KzRingBuffer& ring, const uint8_t* bytes, uint32_t n);
// Returns the bytes delivered.
uint32_t kzRingRead(kzaudio::KzRingBuffer& ring, uint8_t* bytes, uint32_t n);
// Empty, data zeroed.
void kzRingReset(kzaudio::KzRingBuffer& ring);
