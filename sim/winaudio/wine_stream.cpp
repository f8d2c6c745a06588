// The Wine path to a library's stream exchange area: see wine_stream.h.

#include "sim/winaudio/wine_stream.h"

#include "sim/kernel/area_spans.h"
#include "sim/winaudio/audio.h"
#include "sim/winaudio/wine_calls.h"

namespace wine {

using kzaudio::StreamExchangeArea;

namespace {

constexpr int kMaxWorkers = 16;
constexpr ULONG kListingBytes = 256 * 1024;
constexpr ULONG kSystemProcessInformation = 5;
constexpr LONG kTimeCritical = 15;

// The system's process and thread records as far as they are read here.
#if defined(_WIN64)
constexpr SIZE_T kProcessId = 0x50, kProcessThreads = 0x100, kThreadBytes = 0x50, kThreadId = 0x30,
                 kThreadPriority = 0x38, kThreadBasePriority = 0x3C;
#else
constexpr SIZE_T kProcessId = 0x44, kProcessThreads = 0xB8, kThreadBytes = 0x40, kThreadId = 0x24,
                 kThreadPriority = 0x28, kThreadBasePriority = 0x2C;
#endif

struct Worker {
    ULONG id;
    HANDLE thread;
};

template <typename T> T field(const UCHAR* record, SIZE_T offset) {
    T value;
    RtlCopyMemory(&value, record + offset, sizeof value);
    return value;
}

} // namespace

struct StreamLink {
    const Calls* calls;
    ULONG processId;
    HANDLE process;
    UCHAR* remote;
    StreamExchangeArea* image;
    HANDLE event;
    Worker workers[kMaxWorkers];
    int workerCount;
    bool critical; // the workers are the time-critical threads, not every thread
    bool held[kMaxWorkers];
    UCHAR* listing;
    LONGLONG frequency;
    LONGLONG listedAt;
    bool listed;
    UCHAR outputHeader[sim::kRingData]; // as read, to leave it unwritten when the steps took nothing
    LinkFigures figures;
};

namespace {

UCHAR* imageBytes(StreamLink* link) {
    return reinterpret_cast<UCHAR*>(link->image);
}

LONGLONG now(const StreamLink* link) {
    LARGE_INTEGER count;
    link->calls->queryPerformanceCounter(&count);
    return count.QuadPart;
}

bool readSpan(StreamLink* link, const sim::Span& span) {
    SIZE_T done = 0;
    ++link->figures.reads;
    return link->calls->readProcessMemory(link->process, link->remote + span.begin,
                                          imageBytes(link) + span.begin, span.end - span.begin, &done) &&
           done == span.end - span.begin;
}

bool writeSpan(StreamLink* link, const sim::Span& span) {
    SIZE_T done = 0;
    ++link->figures.writes;
    return link->calls->writeProcessMemory(link->process, link->remote + span.begin,
                                           imageBytes(link) + span.begin, span.end - span.begin, &done) &&
           done == span.end - span.begin;
}

bool readSpans(StreamLink* link, const sim::Spans& spans) {
    for (int i = 0; i < spans.count; ++i)
        if (!readSpan(link, spans.items[i]))
            return false;
    return true;
}

bool knownWorker(const StreamLink* link, ULONG id) {
    for (int i = 0; i < link->workerCount; ++i)
        if (link->workers[i].id == id)
            return true;
    return false;
}

void forgetWorkers(StreamLink* link) {
    for (int i = 0; i < link->workerCount; ++i)
        link->calls->closeHandle(link->workers[i].thread);
    link->workerCount = 0;
}

// The requester's threads at time-critical priority, from the system's process list; while it has
// none (its worker has not raised itself yet), every one of its threads.
void listWorkers(StreamLink* link) {
    link->listedAt = now(link);
    link->listed = true;
    ULONG returned = 0;
    if (link->calls->querySystemInformation(kSystemProcessInformation, link->listing, kListingBytes,
                                            &returned) != 0)
        return;
    ULONG ids[kMaxWorkers];
    int found = 0;
    bool critical = false;
    const UCHAR* end = link->listing + (returned < kListingBytes ? returned : kListingBytes);
    for (const UCHAR* process = link->listing; process + kProcessThreads <= end;) {
        auto id = ULONG(field<ULONG_PTR>(process, kProcessId));
        if (id == link->processId) {
            // Only the records the list holds are read.
            ULONG threads = field<ULONG>(process, 4);
            ULONG room = ULONG((end - process - kProcessThreads) / kThreadBytes);
            threads = threads < room ? threads : room;
            for (int pass = 0; pass < 2 && found == 0; ++pass) {
                critical = pass == 0;
                for (ULONG t = 0; t < threads && found < kMaxWorkers; ++t) {
                    const UCHAR* thread = process + kProcessThreads + t * kThreadBytes;
                    if (!critical || field<LONG>(thread, kThreadBasePriority) == kTimeCritical ||
                        field<LONG>(thread, kThreadPriority) == kTimeCritical)
                        ids[found++] = ULONG(field<ULONG_PTR>(thread, kThreadId));
                }
            }
            break;
        }
        ULONG next = field<ULONG>(process, 0);
        if (next == 0 || next > ULONG(end - process))
            break;
        process += next;
    }
    link->critical = critical;
    bool same = found == link->workerCount;
    for (int i = 0; same && i < found; ++i)
        same = knownWorker(link, ids[i]);
    if (same)
        return;
    forgetWorkers(link);
    for (int i = 0; i < found; ++i) {
        HANDLE thread =
            link->calls->openThread(kThreadSuspendResume | kThreadGetContext | kSynchronize, 0, ids[i]);
        if (thread)
            link->workers[link->workerCount++] = {ids[i], thread};
    }
}

// Listed again every half second, and every 10 ms until the worker is known (it starts after the
// start request).
void refreshWorkers(StreamLink* link) {
    LONGLONG since = now(link) - link->listedAt;
    LONGLONG every = link->critical ? link->frequency / 2 : link->frequency / 100;
    if (!link->listed || since >= every)
        listWorkers(link);
}

bool ended(const StreamLink* link, int i) {
    return link->calls->waitForSingleObject(link->workers[i].thread, 0) == 0;
}

void holdWorkers(StreamLink* link) {
    refreshWorkers(link);
    // A worker that has ended may have a successor: the threads are listed again first.
    for (int i = 0; i < link->workerCount; ++i)
        if (ended(link, i)) {
            listWorkers(link);
            break;
        }
    bool all = link->workerCount > 0;
    for (int i = 0; i < link->workerCount; ++i) {
        link->held[i] = holdThread(link->workers[i].thread);
        // One that ends meanwhile touches nothing more.
        all = all && (link->held[i] || ended(link, i));
    }
    if (all && link->critical)
        ++link->figures.held;
    else if (all)
        ++link->figures.heldWhole;
    else
        link->listed = false; // listed again next time
}

void releaseWorkers(StreamLink* link) {
    for (int i = 0; i < link->workerCount; ++i)
        if (link->held[i])
            releaseThread(link->workers[i].thread);
}

void freeLink(StreamLink* link) {
    if (link->calls) {
        forgetWorkers(link);
        if (link->event)
            link->calls->closeHandle(link->event);
        if (link->process)
            link->calls->closeHandle(link->process);
    }
    if (link->listing)
        ExFreePool(link->listing);
    if (link->image)
        ExFreePool(link->image);
    ExFreePool(link);
}

} // namespace

StreamLink* openStreamLink(ULONG processId, ULONG_PTR address, NTSTATUS* status) {
    *status = STATUS_INSUFFICIENT_RESOURCES;
    auto* link = static_cast<StreamLink*>(ExAllocatePoolWithTag(NonPagedPool, sizeof(StreamLink), kPoolTag));
    if (!link)
        return nullptr;
    RtlZeroMemory(link, sizeof *link);
    link->calls = calls();
    link->processId = processId;
    link->remote = reinterpret_cast<UCHAR*>(address);
    link->image = static_cast<StreamExchangeArea*>(
        ExAllocatePoolWithTag(NonPagedPool, sizeof(StreamExchangeArea), kPoolTag));
    link->listing = static_cast<UCHAR*>(ExAllocatePoolWithTag(NonPagedPool, kListingBytes, kPoolTag));
    if (!link->calls || !link->image || !link->listing) {
        freeLink(link);
        return nullptr;
    }
    *status = STATUS_INVALID_PARAMETER;
    const Calls& c = *link->calls;
    link->process = c.openProcess(kProcessVmRead | kProcessVmWrite | kProcessVmOperation | kProcessDupHandle |
                                      kProcessQueryInformation,
                                  0, processId);
    LARGE_INTEGER frequency;
    c.queryPerformanceFrequency(&frequency);
    link->frequency = frequency.QuadPart;
    // The whole area once: from here on the image knows the input ring's data, which only the
    // device writes.
    if (!address || !link->process || !readSpan(link, {0, sim::kAreaBytes})) {
        freeLink(link);
        return nullptr;
    }
    auto theirs = reinterpret_cast<HANDLE>(ULONG_PTR(link->image->event.load(std::memory_order_relaxed)));
    if (!c.duplicateHandle(link->process, theirs, currentProcess(), &link->event, 0, 0,
                           kDuplicateSameAccess)) {
        link->event = nullptr;
        freeLink(link);
        return nullptr;
    }
    listWorkers(link);
    *status = STATUS_SUCCESS;
    return link;
}

void closeStreamLink(StreamLink* link) {
    if (link)
        freeLink(link);
}

StreamExchangeArea* imageOf(StreamLink* link) {
    return link->image;
}

namespace {

uint64_t microsecondsSince(const StreamLink* link, LONGLONG began) {
    return uint64_t((now(link) - began) * 1000000 / link->frequency);
}

} // namespace

bool beginExchange(StreamLink* link, uint32_t outputBytes) {
    ++link->figures.exchanges;
    LONGLONG began = now(link);
    holdWorkers(link);
    link->figures.holdUs += microsecondsSince(link, began);
    began = now(link);
    uint32_t expected = link->image->output.readPosition.load(std::memory_order_relaxed);
    bool read = readSpans(link, sim::pullSpans(expected, outputBytes));
    // The library moves the read position only when it overwrites what the device has not played.
    uint32_t position = link->image->output.readPosition.load(std::memory_order_relaxed);
    if (read && outputBytes > 0 && position != expected) {
        sim::Spans data;
        data.addRing(sim::kOutputHeader, position, outputBytes);
        read = readSpans(link, data);
    }
    link->figures.readUs += microsecondsSince(link, began);
    if (!read) {
        releaseWorkers(link);
        ++link->figures.failed;
        return false;
    }
    RtlCopyMemory(link->outputHeader, imageBytes(link), sizeof link->outputHeader);
    return true;
}

bool endExchange(StreamLink* link, uint32_t inputWritePosition, uint32_t inputBytes) {
    sim::Spans spans = sim::pushSpans(inputWritePosition, inputBytes);
    LONGLONG began = now(link);
    bool written = true;
    for (int i = 0; written && i < spans.count; ++i) {
        const sim::Span& span = spans.items[i];
        bool untouchedHeader =
            span.begin == sim::kOutputHeader && span.end == sim::kRingData &&
            RtlCompareMemory(link->outputHeader, imageBytes(link), sim::kRingData) == sim::kRingData;
        if (!untouchedHeader)
            written = writeSpan(link, span);
    }
    link->figures.writeUs += microsecondsSince(link, began);
    began = now(link);
    releaseWorkers(link);
    link->figures.holdUs += microsecondsSince(link, began);
    if (!written)
        ++link->figures.failed;
    link->calls->setEvent(link->event);
    return written;
}

void readInputCounters(StreamLink* link) {
    readSpan(link, {sim::kInputHeader, sim::kInputHeader + sim::kRingData});
}

void signalGone(StreamLink* link) {
    link->image->deviceState.store(kzaudio::kDeviceStateGone, std::memory_order_relaxed);
    writeSpan(link, {sim::kStatusWords + 4, sim::kStatusWords + 8});
    link->calls->setEvent(link->event);
}

LinkFigures figuresOf(const StreamLink* link) {
    return link->figures;
}

} // namespace wine
