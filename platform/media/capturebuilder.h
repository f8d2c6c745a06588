#pragma once

// The capture-graph helper (CLSID_CaptureGraphBuilder2): finds pins of a filter by direction,
// category and major type, and interfaces on them. It holds the graph it is given.
//
// Threads: the graph's thread.

#include "platform/com/com.h"

namespace platform::media {

HRESULT createCaptureGraphBuilder(const IID& iid, void** object);

} // namespace platform::media
