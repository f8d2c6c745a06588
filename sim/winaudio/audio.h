#pragma once

// arcus12u.sys inside: the stand-in for the outside kernel audio driver of the interface's audio
// and ASIO modes, for tests under Wine. A function driver over the interface's PDO on the
// simulated USB bus (sim/winbus): at its start it reads the device's descriptors with request
// blocks, builds the interface's hardware block for the mode and registers the device interfaces
// the driver library (GUID_DEVINTERFACE_KZAUDIO) and the control panel (KSCATEGORY_AUDIO) find it
// by. It answers the library's requests on the control file (the interface path) and the stream
// file (the path followed by "\IO") from the request core of sim/kernel/audio_requests.h, and the
// control panel's property requests from the interface's property store, and streams over the
// library's exchange area (streaming.h).
// Under Wine the stream file is served by a second device object of the driver's own
// (stream_side.h), since Wine opens no name below a device.
//
// Threads and levels: dispatch routines at PASSIVE_LEVEL in the requester's context on Windows
// (in winedevice.exe under Wine); AudioDevice::lock (a spin lock) serialises the core's requests,
// whose state is plain memory in non-paged pool. The remove lock keeps the device until the
// requests in progress are done.
//
// Ownership: the device extension owns the descriptor block, the mixer and the property store (all
// in non-paged pool, made at the start) and the interface names.

#include "platform/wdm/wdm.h"
#include "sim/arcus/arcus_mixer.h"
#include "sim/arcus/property_store.h"
#include "sim/kernel/audio_requests.h"
#include "sim/winaudio/streaming.h"
#include "sim/winkernel/irp.h"

// "ArsA" as it reads in memory.
constexpr ULONG kPoolTag = ULONG('A') | ULONG('r') << 8 | ULONG('s') << 16 | ULONG('A') << 24;

// What a device object of the driver is; every extension starts with it.
enum class DeviceKind : ULONG { function = 1, streamSide = 2 };

struct StreamSide;

struct AudioDevice {
    DeviceKind kind; // function
    DEVICE_OBJECT* self;
    DEVICE_OBJECT* lower; // the PDO's stack below us
    DEVICE_OBJECT* pdo;
    IO_REMOVE_LOCK removeLock;
    KSPIN_LOCK lock;
    bool started;
    UNICODE_STRING driverInterface; // GUID_DEVINTERFACE_KZAUDIO
    UNICODE_STRING audioInterface;  // KSCATEGORY_AUDIO
    ULONG mode;                     // 1 to 5, from the product id
    // Made at the start, from the device's descriptors; null before.
    kzaudio::DescriptorBlock* descriptors;
    sim::ArcusMixer* mixer;
    sim::PropertyStore* properties;
    sim::AudioCore core;
    StreamSide* streamSide; // under Wine, made at the first start; null on Windows
    Streaming streaming;
};

inline DeviceKind kindOf(DEVICE_OBJECT* device) {
    return *static_cast<DeviceKind*>(device->DeviceExtension);
}
inline AudioDevice* audioOf(DEVICE_OBJECT* device) {
    return static_cast<AudioDevice*>(device->DeviceExtension);
}

// pnp.cpp
// The driver's AddDevice routine.
NTSTATUS NTAPI audioAddDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* pdo);
NTSTATUS audioPnp(AudioDevice* device, IRP* irp);

// control.cpp: the requests of the two files; `stream` for the stream file's.
NTSTATUS audioControl(AudioDevice* device, IRP* irp, bool stream);
// Whether a file object of the function device is the stream file (the path followed by "\IO").
bool isStreamFile(const FILE_OBJECT* file);
