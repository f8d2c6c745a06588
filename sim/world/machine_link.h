#pragma once

// Keeps one plugged device's lasting state in step with its row in the current machine. Each
// request that may change lasting state is one read-modify-write of the row: the row's state is
// loaded when it is newer than the device's, the request runs, and the device's state is written
// back over the row's (what the device does not hold in its mode stays as the row has it). A row
// that is gone, or that names the device in another mode, is no longer this device's: requests
// that touch lasting state then fail with ERROR_DEVICE_NOT_CONNECTED and nothing is written,
// until the watcher pulls the device.
//
// Threads: request threads (serve, the streaming claim) and the world's watcher (follow, glitch
// reports); one lock serialises them. Lock order: this link, then the machine's database, then
// the device.

#include "platform/machine/attached_devices.h"
#include "sim/kernel/device_state.h"
#include "sim/kernel/state_link.h"

#include <cstdint>
#include <mutex>

namespace sim::world {

class MachineLink final : public StateLink {
public:
    // `revision` is that of the row the device was plugged from.
    MachineLink(uint32_t instance, int64_t revision) : m_instance(instance), m_loaded(revision) {}

    uint32_t serve(SimDevice& device, bool mayChange, const std::function<uint32_t()>& request) override;
    bool claimStreaming(const platform::StreamGlitches& counted) override;
    void releaseStreaming(const platform::StreamGlitches& counted) override;
    void reportGlitches(const platform::StreamGlitches& counted) override;
    // The watcher saw the row (with its state); loads it when it is newer than the device's.
    void follow(SimDevice& device, const platform::AttachedDevice& row);

private:
    // Brings the device up to date for a request that reads; false when the row is no longer
    // this device's.
    bool refresh(SimDevice& device);
    // True when the machine holds no row of this number any more.
    bool detached(platform::Machine& machine) const;
    platform::StreamGlitches sinceClaim(const platform::StreamGlitches& counted) const;
    void loadIfNewer(SimDevice& device, const platform::AttachedDevice& row,
                     const platform::ErrorOr<DeviceState>& state);

    std::mutex m_mutex;
    const uint32_t m_instance;
    int64_t m_loaded;                    // revision of the row the device holds
    platform::StreamGlitches m_baseline; // the device's counts when this program claimed it
    platform::StreamGlitches m_reported; // the counts the machine holds from this program
};

} // namespace sim::world
