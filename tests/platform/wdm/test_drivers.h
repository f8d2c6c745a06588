#pragma once

// Two small drivers for the I/O model's tests: a bus driver whose physical device objects answer
// every plug-and-play and power request with success, and a function driver that records the
// requests reaching it, passes them down and can be told to refuse some.
//
// Threads: requests arrive on the plug-and-play manager's thread or the test's; the records are
// locked.

#include "platform/wdm/irp.h"
#include "platform/wdm/pnp.h"
#include "platform/wdm/power.h"

#include <mutex>
#include <utility>
#include <vector>

namespace wdm_test {

using namespace platform::wdm;

struct Seen {
    UCHAR major;
    UCHAR minor;
    DEVICE_OBJECT* device = nullptr; // the function device that saw it; left out of comparisons
    bool operator==(const Seen& other) const { return major == other.major && minor == other.minor; }
};

// What the function driver does; set before the stack is built, read from any thread.
struct FunctionBehaviour {
    NTSTATUS refuseMinor = STATUS_SUCCESS; // with refusedMinor: the status it completes that request with
    UCHAR refusedMinor = 0xFF;
    NTSTATUS refusePowerQuery = STATUS_SUCCESS;
};

struct Recorder {
    std::mutex mutex;
    std::vector<Seen> seen;
    FunctionBehaviour behaviour;

    void add(Seen s) {
        std::lock_guard lock(mutex);
        seen.push_back(s);
    }
    std::vector<Seen> take() {
        std::lock_guard lock(mutex);
        return std::exchange(seen, {});
    }
};

// A physical device of the test bus; deleted by its removal.
DEVICE_OBJECT* makePhysicalDevice();
// The function driver, loaded once; its device objects record into `recorder`.
DRIVER_OBJECT* functionDriver();
Recorder& recorder();

// Add-device and start of a stack of the function driver over a fresh physical device.
DeviceNodeRef startStack();

} // namespace wdm_test
