#pragma once

// The stream file under Wine. The driver library opens the stream file as the interface path
// followed by "\IO". Wine 8 resolves a name to its end in the object name space and opens nothing
// below a device object, so that open never reaches the driver. Under Wine the driver therefore
// also makes a device object of its own, outside the plug-and-play stack, that serves the stream
// file under the DOS name of the path with its last backslash turned into '#'
// ("\??\USB#...#{class}#IO"), which the Win32 backend opens when the first open is not found
// under Wine. On Windows the first open succeeds, and none of this is made.
//
// Levels: PASSIVE_LEVEL, from the function device's start and removal and the stream side's
// dispatch. The stream side's own remove lock keeps its owner while its requests run: the owner's
// removal unlinks it, waits for them and deletes it before the owner goes.

#include "sim/winaudio/audio.h"

inline constexpr USHORT kMaxStreamLink = 192; // characters, with the "#IO"
inline constexpr USHORT kMaxStreamName = 40;

struct StreamSide {
    DeviceKind kind; // streamSide
    DEVICE_OBJECT* self;
    AudioDevice* owner;
    IO_REMOVE_LOCK removeLock;
    bool linked;
    UNICODE_STRING link;
    WCHAR linkText[kMaxStreamLink];
    WCHAR nameText[kMaxStreamName]; // the device's own name, the link's target
};

inline StreamSide* streamSideOf(DEVICE_OBJECT* device) {
    return static_cast<StreamSide*>(device->DeviceExtension);
}

// Made once, at the owner's first start, under Wine only; STATUS_SUCCESS without making anything
// elsewhere.
NTSTATUS makeStreamSide(AudioDevice* owner);
// The DOS name, made and taken away with the owner's interfaces.
void linkStreamSide(AudioDevice* owner, bool on);
// At the owner's removal, before it goes.
void deleteStreamSide(AudioDevice* owner);

NTSTATUS streamSideCreate(StreamSide* side, IRP* irp);
NTSTATUS streamSideControl(StreamSide* side, IRP* irp);
NTSTATUS streamSideClose(StreamSide* side, IRP* irp);
