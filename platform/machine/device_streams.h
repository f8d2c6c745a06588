#pragma once

// Which program streams each attached device, for every program working in the machine: a device
// streams for one program at a time, as a kernel driver serves one client's stream and refuses
// the next while it is busy. A claim names the device's instance number and the claiming process;
// a claim whose process has ended no longer holds and gives way to the next claim.
//
// Beside its claim the streaming program keeps the device's glitch counts (what a listener would
// hear: output the device found missing, input it found no room for), so that other programs can
// show them; they stay after the claim ends, until another program claims the device.
//
// Threads: any thread; each call is one statement or transaction on the machine's database.

#include "platform/base/error.h"
#include "platform/kernel/processidentity.h"

#include <cstdint>
#include <vector>

namespace platform {

class Machine;

struct StreamGlitches {
    std::int64_t underruns = 0;
    std::int64_t overruns = 0;

    std::int64_t total() const { return underruns + overruns; }
    bool operator==(const StreamGlitches&) const = default;
};

struct DeviceStream {
    std::uint32_t instance = 0;
    ProcessIdentity process; // the program that claimed the device last
    bool claimed = false;    // that program holds the claim now and is alive
    StreamGlitches glitches; // as that program last reported them
};

enum class StreamClaim {
    Refused, // another live program holds the claim
    Taken,   // this process holds it now, with no glitches counted yet
    Kept,    // this process made the last claim and holds it again, with the counts it had
};
ErrorOr<StreamClaim> claimDeviceStream(Machine&, std::uint32_t instance);
// Ends this process's claim with its final counts; nothing when it holds none.
ErrorOr<void> releaseDeviceStream(Machine&, std::uint32_t instance, const StreamGlitches& glitches);
// Records the counts while this process holds the claim; nothing otherwise.
ErrorOr<void> reportStreamGlitches(Machine&, std::uint32_t instance, const StreamGlitches& glitches);
// Every device that has streamed, in instance order.
ErrorOr<std::vector<DeviceStream>> listDeviceStreams(Machine&);

} // namespace platform
