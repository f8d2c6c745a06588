// Streaming in the stand-in: see streaming.h.

#include "sim/winaudio/streaming.h"

#include "sim/winaudio/audio.h"
#include "sim/winaudio/caller_values.h"
#include "sim/winaudio/wine_calls.h"
#include "sim/winaudio/wine_stream.h"

#include <new>

// ntddk.h's, which does not build beside wdm.h here.
extern "C" {
__declspec(dllimport) HANDLE NTAPI PsGetCurrentProcessId();
}

namespace {

using kzaudio::StreamExchangeArea;

LONGLONG counter() {
    LARGE_INTEGER now;
    wine::calls()->queryPerformanceCounter(&now);
    return now.QuadPart;
}

// One exchange with the library's area: the whole periods due, stepped on its image.
void exchange(Streaming& s, ULONG periods) {
    StreamExchangeArea* image = wine::imageOf(s.link);
    sim::StreamCore& core = s.core;
    LONGLONG began = counter();
    // When the exchange cannot begin, the core is not stepped and no time is recorded, though tick
    // still counts the periods as done.
    if (!wine::beginExchange(s.link, core.outputBytesDue(periods * s.periodMs)))
        return;
    // The position and the byte count from before the steps tell endExchange where the new input
    // begins and how much there is: 4800 bytes before and 4992 after make 192 to hand over.
    uint32_t inputWrite = image->input.writePosition.load(std::memory_order_relaxed);
    uint64_t inputBefore = core.inputBytesRecorded();
    for (ULONG i = 0; i < periods; ++i)
        core.step(s.periodMs);
    wine::endExchange(s.link, inputWrite, uint32_t(core.inputBytesRecorded() - inputBefore));
    LONGLONG spent = counter() - began;
    s.exchangeCounts += spent;
    if (spent > s.longestExchange)
        s.longestExchange = spent;
}

// Runs as the timer's DPC each millisecond and works from the clock, not from the number of ticks:
// a late or skipped tick is made up by the next one.
VOID NTAPI tick(KDPC*, PVOID context, PVOID, PVOID) {
    Streaming& s = static_cast<AudioDevice*>(context)->streaming;
    // Another processor can run the next tick while an exchange is in progress; that tick leaves
    // at once.
    if (InterlockedExchange(&s.busy, 1))
        return;
    auto elapsedMs = ULONGLONG((counter() - s.startedAt) * 1000 / s.frequency);
    // With 4 ms periods, 1003 ms elapsed make 250 periods due; if 247 are done, 3 are stepped now.
    ULONGLONG due = elapsedMs / s.periodMs;
    if (due > s.periodsDone) {
        ULONGLONG periods = due - s.periodsDone;
        // The added 1 lets at least one period through even when a period is longer than the
        // catch-up limit.
        ULONGLONG most = kMaxCatchUpMs / s.periodMs + 1;
        if (periods > most) {
            s.droppedMs += (periods - most) * s.periodMs;
            // Dropped periods count as done, otherwise they would be due again at the next tick.
            s.periodsDone += periods - most;
            periods = most;
        }
        exchange(s, ULONG(periods));
        s.periodsDone += periods;
    }
    InterlockedExchange(&s.busy, 0);
}

ULONG microseconds(LONGLONG counts, LONGLONG frequency) {
    // 25000 counts at 10000000 a second give 2500 us. A frequency of 0 gives 0 in place of a
    // division by zero.
    return frequency ? ULONG(counts * 1000000 / frequency) : 0;
}

// What the stopped stream did, for the test's log.
void trace(const Streaming& s, bool gone) {
    wine::LinkFigures f = wine::figuresOf(s.link);
    sim::GlitchCounts g = s.core.glitches();
    ULONG elapsed = ULONG(s.periodsDone * s.periodMs);
    DbgPrint("arcus12u: stream %s after %lu ms at %lu ms a period: %lu underruns, %lu overruns (%lu and %lu "
             "since plugged)\n",
             gone ? "gone" : "stopped", elapsed, s.periodMs, ULONG(g.underruns - s.glitchesBefore.underruns),
             ULONG(g.overruns - s.glitchesBefore.overruns), ULONG(g.underruns), ULONG(g.overruns));
    DbgPrint("arcus12u: %lu exchanges, %lu with the worker held, %lu with every thread held, %lu failed, %lu "
             "reads, %lu writes, %lu ms dropped; %lu us an exchange, at most %lu us\n",
             ULONG(f.exchanges), ULONG(f.held), ULONG(f.heldWhole), ULONG(f.failed), ULONG(f.reads),
             ULONG(f.writes), ULONG(s.droppedMs),
             f.exchanges ? microseconds(s.exchangeCounts, s.frequency) / ULONG(f.exchanges) : 0,
             microseconds(s.longestExchange, s.frequency));
    DbgPrint("arcus12u: recorded %lu bytes, took %lu bytes, consumed %lu bytes, added %lu ms\n",
             ULONG(s.core.inputBytesRecorded()), ULONG(s.core.outputBytesTaken()),
             ULONG(s.core.outputBytesConsumed()), ULONG(s.core.elapsedMs()));
    // At least 1, so that a stream stopped before its first exchange can still be divided by.
    ULONG n = f.exchanges ? ULONG(f.exchanges) : 1;
    DbgPrint("arcus12u: an exchange's parts: %lu us holding the worker, %lu us reading, %lu us writing\n",
             ULONG(f.holdUs / n), ULONG(f.readUs / n), ULONG(f.writeUs / n));
}

// The flag belongs to the request core, which is served under the same lock.
void setCoreStreaming(AudioDevice* device, bool on) {
    KIRQL irql;
    KeAcquireSpinLock(&device->lock, &irql);
    device->core.streaming = on;
    KeReleaseSpinLock(&device->lock, irql);
}

// Everything that can fail comes first and undoes itself; the stream's fields are filled next, and
// the timer is set last because tick reads them.
NTSTATUS start(AudioDevice* device, const FILE_OBJECT* file, ULONG_PTR area) {
    Streaming& s = device->streaming;
    KIRQL irql;
    KeAcquireSpinLock(&device->lock, &irql);
    // Format and period are taken together under the lock, so a set request cannot change one
    // between the two reads. A transfer length of 0 counts as 1 ms.
    sim::StreamFormat format = sim::streamFormatOf(device->core.format);
    ULONG period = device->core.transferMs ? device->core.transferMs : 1;
    KeReleaseSpinLock(&device->lock, irql);
    if (!sim::StreamCore::streams(format))
        return STATUS_INVALID_PARAMETER;
    NTSTATUS status = STATUS_SUCCESS;
    auto processId = ULONG(reinterpret_cast<ULONG_PTR>(PsGetCurrentProcessId()));
    wine::StreamLink* link = wine::openStreamLink(processId, area, &status);
    if (!link)
        return status;
    ULONG delayBytes = sim::StreamCore::delayLineBytes(format, 0);
    auto* delay =
        static_cast<UCHAR*>(ExAllocatePoolWithTag(NonPagedPool, delayBytes ? delayBytes : 1, kPoolTag));
    if (!delay || !s.core.start(wine::imageOf(link), format, delay, delayBytes)) {
        if (delay)
            ExFreePool(delay);
        wine::closeStreamLink(link);
        return delay ? STATUS_INVALID_PARAMETER : STATUS_INSUFFICIENT_RESOURCES;
    }
    LARGE_INTEGER frequency;
    wine::calls()->queryPerformanceFrequency(&frequency);
    s.link = link;
    s.delayLine = delay;
    s.owner = file;
    s.periodMs = period;
    s.frequency = frequency.QuadPart;
    s.periodsDone = 0;
    // The core's glitch counts run on across streams; this baseline lets trace report the share of
    // this one.
    s.glitchesBefore = s.core.glitches();
    s.droppedMs = 0;
    s.exchangeCounts = s.longestExchange = 0;
    s.busy = 0;
    s.startedAt = counter();
    s.running = true;
    setCoreStreaming(device, true);
    LARGE_INTEGER due;
    due.QuadPart = -10000; // 1 ms from now, then every millisecond
    // The timer fires each millisecond whatever the period; at 8 ms a period most ticks find
    // nothing due.
    KeSetTimerEx(&s.timer, due, 1, &s.dpc);
    DbgPrint("arcus12u: stream started at %lu ms a period\n", period);
    return STATUS_SUCCESS;
}

} // namespace

void initStreaming(AudioDevice* device) {
    Streaming& s = device->streaming;
    // The extension is raw zeroed memory, so the core is constructed in place. This has to come
    // after the extension is zeroed.
    new (&s.core) sim::StreamCore;
    KeInitializeTimerEx(&s.timer, NotificationTimer);
    KeInitializeDpc(&s.dpc, &tick, device);
}

// Does nothing without a running stream, so each path that ends one can call it. Once the timer is
// cancelled and a tick in progress is over, nothing else uses the link or the delay line and both
// can be released.
void stopStreaming(AudioDevice* device, bool gone) {
    Streaming& s = device->streaming;
    if (!s.running)
        return;
    // Under Wine the cancel waits for a DPC in progress; on Windows the flush does.
    KeCancelTimer(&s.timer);
    if (!underWine())
        KeFlushQueuedDpcs();
    if (gone) {
        wine::signalGone(s.link);
        s.core.detach();
    } else {
        wine::readInputCounters(s.link);
        s.core.stop();
    }
    // Needs the link's figures, so it comes before the link is closed.
    trace(s, gone);
    wine::closeStreamLink(s.link);
    ExFreePool(s.delayLine);
    s.link = nullptr;
    s.delayLine = nullptr;
    s.owner = nullptr;
    s.running = false;
    setCoreStreaming(device, false);
}

NTSTATUS streamingRequest(AudioDevice* device, const FILE_OBJECT* file,
                          const kzaudio::StreamingCommand& command) {
    Streaming& s = device->streaming;
    if (command.start > 1)
        return STATUS_INVALID_PARAMETER;
    // One stream at a time: another file's start is refused, and its stop is none of its business.
    if (s.running && s.owner != file)
        return command.start ? STATUS_DEVICE_BUSY : STATUS_SUCCESS;
    // A start from the file that already streams ends the old stream first, and a stop with no
    // stream running succeeds.
    stopStreaming(device, false);
    if (!command.start)
        return STATUS_SUCCESS;
    if (!underWine())
        return STATUS_NOT_SUPPORTED; // the Windows path is not built (streaming.h)
    return start(device, file, ULONG_PTR(command.area));
}

// Called for each file that closes; only the one that started the stream ends it.
void streamFileClosed(AudioDevice* device, const FILE_OBJECT* file) {
    if (device->streaming.running && device->streaming.owner == file)
        stopStreaming(device, false);
}
