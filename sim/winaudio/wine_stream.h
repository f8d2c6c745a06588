#pragma once

// The Wine path to a library's stream exchange area, a test double confined to the simulated
// world. On Windows the kernel driver maps the caller's pages; under Wine 8 it cannot (its
// dispatch runs in winedevice.exe, direct-I/O buffers are copies, and the calls that lock and map
// user pages are stubs). The area is therefore kept as an image in the driver's memory, and each
// exchange copies what it needs with the requesting process's memory calls (wine_calls.h):
//
//   1. At the start, in the dispatch routine, PsGetCurrentProcessId names the requester; its area
//      is read whole into the image and its event handle duplicated into winedevice.
//   2. Each exchange holds the library's streaming worker still, reads the ring headers, the
//      status words and the output the steps may take (area_spans.h: at most three copies), lets
//      the device step on the image, writes the counters and the recorded input back (at most
//      three copies), lets the worker go and signals the event.
//
// The counters both sides change (the fill counts, the elapsed milliseconds, the pacing counter,
// the discard count) stay exact that way: each of the library's changes is one atomic
// instruction or a compare-and-swap loop, so a worker held still between two of its instructions
// either has made its change before the exchange read the counter, or makes it, or retries it,
// after the exchange wrote it. The worker is the requester's thread at time-critical priority (the
// library's streaming thread raises itself first thing, before it touches the area); the
// process's threads are listed for it at the start and every half second, and until it shows
// itself every thread of the requester is held.
//
// Threads: open and close at PASSIVE_LEVEL in the dispatch routine; the exchange on the timer's
// DPC (a thread-pool thread of winedevice), one at a time. The link owns the image, the handles
// and its figures.

#include "platform/kzaudio/kzaudio.h"
#include "platform/wdm/wdm.h"

#include <cstdint>

namespace wine {

struct StreamLink;

struct LinkFigures {
    uint64_t exchanges = 0;
    uint64_t reads = 0; // memory calls
    uint64_t writes = 0;
    uint64_t held = 0;      // exchanges with the worker held still
    uint64_t heldWhole = 0; // with every thread held still, before the worker showed itself
    uint64_t failed = 0;    // exchanges a memory call failed in
    uint32_t workers = 0;   // threads held by the last exchange
    // Microseconds spent holding the worker (and letting it go), reading and writing.
    uint64_t holdUs = 0;
    uint64_t readUs = 0;
    uint64_t writeUs = 0;
};

// Null, with the status, when the requester's area or event cannot be reached.
StreamLink* openStreamLink(ULONG processId, ULONG_PTR address, NTSTATUS* status);
void closeStreamLink(StreamLink* link);
kzaudio::StreamExchangeArea* imageOf(StreamLink* link);
// The first half of an exchange: the worker held still and the image read for steps that may take
// `outputBytes` from the output ring. False when the area cannot be read; nothing is held then.
bool beginExchange(StreamLink* link, uint32_t outputBytes);
// The second half, after the steps: the image written back, the worker let go, the event
// signalled. `inputWritePosition` is the input ring's write position before the steps,
// `inputBytes` what they wrote.
bool endExchange(StreamLink* link, uint32_t inputWritePosition, uint32_t inputBytes);
// The input ring's counters read afresh into the image, for the notes of a stop.
void readInputCounters(StreamLink* link);
// The device is gone: device state 1 in the requester's area, and its event.
void signalGone(StreamLink* link);
LinkFigures figuresOf(const StreamLink* link);

} // namespace wine
