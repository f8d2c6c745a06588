#pragma once

// The RIAA equalisation filter as a filter of the media graph: input "In" and output "Out", both
// PCM, 2 channels, 16 bits, at 44100 or 48000 Hz, equalised by riaa::Equalizer.
//
// Threads: as platform/media/transformfilter.h.

#include "platform/com/com.h"

namespace riaa {

// A new filter; the interface `iid` of it with one reference. The count of live objects is what
// DllCanUnloadNow asks.
platform::HRESULT createFilter(const platform::IID& iid, void** object);
long liveObjects();

} // namespace riaa
