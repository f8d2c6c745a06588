#pragma once

// The host buffer sizes a device can stream in a performance mode. The kernel driver moves one
// transfer of audio at a time, starts the output the start level behind the input, keeps rings of
// kRingCapacity bytes each way, and the worker performs at most the switch limit of buffer switches
// per transfer. A size streams when, whatever the phase between the device's transfers and the
// host's buffers (the device's clock drifts against the host's, so every phase comes):
//  - the switches keep up: switch limit × size ≥ the largest transfer;
//  - each output buffer is written before it plays, and with room for it in the output ring;
//  - the input the worker has not switched yet, and a transfer more, fit the input ring.
// Pure; any thread.

#include <cstdint>

struct KzStreamFigures {
    std::uint32_t rate = 0;
    std::int32_t transferMs = 1;
    std::int32_t startLevel = 0;        // frames
    std::int32_t switchLimit = 1;       // per transfer
    std::uint32_t inputFrameBytes = 0;  // 0: no inputs, the pacing counter paces the switches
    std::uint32_t outputFrameBytes = 0; // 0: no outputs
};

struct KzBufferRange {
    std::int32_t minimum = 1;
    std::int32_t maximum = 0; // below the minimum when nothing streams

    bool contains(std::int32_t frames) const { return frames >= minimum && frames <= maximum; }
};

KzBufferRange streamableBufferSizes(const KzStreamFigures& figures);
