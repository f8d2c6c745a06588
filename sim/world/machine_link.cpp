/*
 * Keeps a device and its row in the machine in step around each request. A request that may change
 * the device runs inside an update of the row; others run after a quick revision check, and the
 * watcher's rows go through the same loading step. The loaded revision decides whether a row is
 * taken.
 */
#include "sim/world/machine_link.h"

#include "platform/debuglog/debuglog.h"
#include "platform/machine/machine.h"
#include "sim/kernel/sim_device.h"
#include "sim/world/state_bytes.h"

namespace sim::world {

using namespace platform;

// The mutex stays held while the request runs and is not recursive, so the request must not call
// back into this link.
uint32_t MachineLink::serve(SimDevice& device, bool mayChange, const std::function<uint32_t()>& request) {
    std::lock_guard guard(m_mutex);
    Machine* machine = Machine::current();
    if (!machine)
        return request();
    if (!mayChange) {
        refresh(device);
        return request();
    }
    uint32_t result = 0;
    // Tells a failure after the request from one before it: a request that has run must not run
    // twice.
    bool ran = false;
    auto row = updateAttachedDevice(*machine, m_instance, [&](AttachedDevice& row) {
        // Another program's newer state goes in first, or the save below would write old values
        // over it.
        loadIfNewer(device, row);
        result = request();
        ran = true;
        // A refused request may still change the device (its request log, a read set to fail).
        std::string state = stateBytes(device.saveState());
        if (state == row.state)
            return false;
        row.state = std::move(state);
        return true;
    });
    // A device another program has just detached still answers until the watcher pulls it.
    if (row.isError())
        return ran ? result : request();
    // The row now matches the device, so follow need not load it back; the maximum keeps the mark
    // from falling.
    m_loaded = std::max(m_loaded, row.value().revision);
    return result;
}

bool MachineLink::claimStreaming(const StreamGlitches& counted) {
    std::lock_guard guard(m_mutex);
    Machine* machine = Machine::current();
    if (!machine)
        return true;
    auto claimed = claimDeviceStream(*machine, m_instance);
    if (claimed.isError()) {
        // The machine cannot say who streams; the device serves this program rather than none.
        outputDebugString("arcus12 sim: device " + std::to_string(m_instance) +
                          " streams unclaimed: " + claimed.error().message());
        return true;
    }
    // The device's counts run on across claims, so the start is marked here: claimed at 7
    // underruns, a later count of 9 is reported as 2.
    if (claimed.value() == StreamClaim::Taken)
        m_baseline = m_reported = counted;
    return claimed.value() != StreamClaim::Refused;
}

void MachineLink::releaseStreaming(const StreamGlitches& counted) {
    std::lock_guard guard(m_mutex);
    if (Machine* machine = Machine::current())
        (void)releaseDeviceStream(*machine, m_instance, sinceClaim(counted));
    m_reported = counted;
}

void MachineLink::reportGlitches(const StreamGlitches& counted) {
    std::lock_guard guard(m_mutex);
    Machine* machine = Machine::current();
    if (!machine || counted == m_reported)
        return;
    // The mark moves only on success, so counts that did not arrive are sent at the next call.
    if (!reportStreamGlitches(*machine, m_instance, sinceClaim(counted)).isError())
        m_reported = counted;
}

StreamGlitches MachineLink::sinceClaim(const StreamGlitches& counted) const {
    return {counted.underruns - m_baseline.underruns, counted.overruns - m_baseline.overruns};
}

void MachineLink::follow(SimDevice& device, const AttachedDevice& row) {
    std::lock_guard guard(m_mutex);
    loadIfNewer(device, row);
}

// serve calls this with the lock held and a current machine found. The state is fetched only when
// the revision has moved.
void MachineLink::refresh(SimDevice& device) {
    Machine& machine = *Machine::current();
    auto row = findAttachedDevice(machine, m_instance, false);
    if (row.isError() || !row.value() || row.value()->revision <= m_loaded)
        return;
    auto full = findAttachedDevice(machine, m_instance, true);
    if (!full.isError() && full.value())
        loadIfNewer(device, *full.value());
}

void MachineLink::loadIfNewer(SimDevice& device, const AttachedDevice& row) {
    if (row.revision <= m_loaded)
        return;
    m_loaded = row.revision; // a damaged row is reported once, not at every request
    auto state = stateFromBytes(row.state);
    if (state.isError()) {
        outputDebugString("arcus12 sim: device " + std::to_string(m_instance) +
                          " keeps its state: " + state.error().message());
        return;
    }
    if (state.value().product != device.product().shortName) {
        outputDebugString("arcus12 sim: device " + std::to_string(m_instance) +
                          " keeps its state: the machine holds the state of a " + state.value().product);
        return;
    }
    device.loadState(state.value());
}

} // namespace sim::world
