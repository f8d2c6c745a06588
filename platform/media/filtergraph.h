#pragma once

// The filter graph (CLSID_FilterGraph): holds filters under unique names, connects their pins
// directly or through a PCM width converter it adds itself, runs and stops them together and
// writes what it does to its log file, a line each.
//
// A converter the graph added itself is removed again as soon as it has no connection left, so a
// graph torn down pin by pin keeps nothing behind. A filter that reports an error or the loss of
// its device (IMediaEventSink, any thread) ends the run: the graph's state reads stopped from then
// on, and the next call on the graph's thread stops every filter.
//
// Threads: everything but Notify on the graph's thread (interfaces.h). Notify comes from a
// streaming thread at most once per stream end; it records the event in a fixed queue under a
// short lock and never allocates.

#include "platform/com/com.h"

namespace platform::media {

// The factory the platform registers for CLSID_FilterGraph.
HRESULT createFilterGraph(const IID& iid, void** object);

} // namespace platform::media
