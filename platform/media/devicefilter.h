#pragma once

// The filters of an audio device, as the device enumerator binds them: a capture filter with one
// output pin "Capture" (PIN_CATEGORY_CAPTURE, with IAMStreamConfig) and a render filter with one
// input pin "In". Both take only what the device streams now: PCM at the device's rate, 2 channels
// (the render filter plays them on the device's first two outputs and silence on the rest), at the
// device's own sample width; the graph puts a width converter before a render filter of the other
// width. Running, they stream the device through the kernel audio driver (devicestream.h).
//
// The capture filter owns the streaming thread: it wakes at each status signal of the device, takes
// the whole frames the input ring holds and passes them downstream, where the render filter writes
// them into the output ring. When the device goes, the thread reports EC_DEVICE_LOST to the graph
// and ends.
//
// Threads: as FilterBase. The streaming thread allocates nothing and takes no lock; its buffers are
// allocated when the filter starts running.

#include "platform/com/com.h"

#include <cstdint>
#include <string>

namespace platform::media {

enum class DeviceRole { Capture, Render };

// A filter for the device `devInst` whose kernel audio driver interface is `controlPath`;
// VFW_E_NO_CAPTURE_HARDWARE when the device cannot be opened.
HRESULT createDeviceFilter(DeviceRole role, std::uint32_t devInst, const std::string& controlPath,
                           const IID& iid, void** object);

} // namespace platform::media
