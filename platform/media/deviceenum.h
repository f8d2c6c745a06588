#pragma once

// The system device enumerator (CLSID_SystemDeviceEnum). CLSID_AudioInputDeviceCategory lists the
// recording endpoints and CLSID_AudioRendererCategory the playback endpoints that kernel audio
// drivers register for the present devices (interface classes KSCATEGORY_CAPTURE and
// KSCATEGORY_RENDER), in the order of the device tree. Each moniker's property bag has
// "FriendlyName" (the endpoint's name) and "DevicePath"; binding it makes the device's capture or
// render filter (devicefilter.h). Other categories are empty.
//
// Threads: the graph's thread.

#include "platform/com/com.h"

namespace platform::media {

HRESULT createSystemDeviceEnum(const IID& iid, void** object);

} // namespace platform::media
