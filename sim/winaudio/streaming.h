#pragma once

// Streaming in the stand-in: the device of sim/kernel/stream_core.h, stepped every transfer
// length by a periodic timer's DPC, over the exchange area of the library that sent the start.
//
//   Windows  the area would be the caller's pages, locked and mapped in the dispatch routine. That
//            path is not built: locking user pages raises an exception on a bad address, which
//            this compiler cannot catch; a start is refused with STATUS_NOT_SUPPORTED.
//   Wine     the area is reached through the requesting process (wine_stream.h, a test double).
//
// The timer runs every millisecond; each DPC steps the device by the whole transfer periods that
// the clock has reached since the start (at most kMaxCatchUpMs of them; longer stalls are dropped
// and counted), in one exchange with the library's area.
//
// Threads and levels: start and stop at PASSIVE_LEVEL from the stream file's requests, its close
// and the device's removal (the device's requests are serialised by the I/O manager's callers and
// the remove lock; a stop cancels the timer and waits for its DPC before it touches anything). The
// DPC runs one at a time (a busy flag turns an overlapping one away). The device owns the state;
// the core's glitch counts live as long as the device, as a hardware counter would.

#include "platform/kzaudio/kzaudio.h"
#include "platform/wdm/wdm.h"
#include "sim/kernel/stream_core.h"

namespace wine {
struct StreamLink;
}

inline constexpr ULONG kMaxCatchUpMs = 200;

struct Streaming {
    sim::StreamCore core;
    KTIMER timer;
    KDPC dpc;
    LONG busy;
    bool running;
    const FILE_OBJECT* owner; // the stream file that started
    ULONG periodMs;
    wine::StreamLink* link;
    UCHAR* delayLine;
    LONGLONG frequency;
    LONGLONG startedAt;
    ULONGLONG periodsDone;
    // Figures of the current stream, for its stop's trace.
    ULONGLONG droppedMs;
    sim::GlitchCounts glitchesBefore; // the device's counts at the start
    LONGLONG exchangeCounts;          // performance-counter counts spent in exchanges
    LONGLONG longestExchange;
};

struct AudioDevice;

// Once, when the device is added.
void initStreaming(AudioDevice* device);
// IOCTL_KZ_SET_STREAMING on the stream file `file`.
NTSTATUS streamingRequest(AudioDevice* device, const FILE_OBJECT* file,
                          const kzaudio::StreamingCommand& command);
// The stream file closed: streaming it started ends.
void streamFileClosed(AudioDevice* device, const FILE_OBJECT* file);
// The device stops or goes (`gone`: the library sees device state 1 and its event).
void stopStreaming(AudioDevice* device, bool gone);
