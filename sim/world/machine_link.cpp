#include "sim/world/machine_link.h"

#include "platform/base/winerror.h"
#include "platform/debuglog/debuglog.h"
#include "platform/machine/machine.h"
#include "sim/kernel/sim_device.h"
#include "sim/world/state_bytes.h"

namespace sim::world {

using namespace platform;

namespace {

// Whether the row still names this device: a row another program moved to another mode is the
// same hardware under another identity, which this device left when it re-enumerated.
bool describes(const AttachedDevice& row, const SimDevice& device) {
    return row.product == device.product().shortName && row.mode == device.personality().mode;
}

} // namespace

uint32_t MachineLink::serve(SimDevice& device, bool mayChange, const std::function<uint32_t()>& request) {
    std::lock_guard guard(m_mutex);
    Machine* machine = Machine::current();
    if (!machine)
        return request();
    if (!mayChange)
        return refresh(device) ? request() : ERROR_DEVICE_NOT_CONNECTED;
    uint32_t result = ERROR_DEVICE_NOT_CONNECTED;
    bool found = false;
    auto row = updateAttachedDevice(*machine, m_instance, [&](AttachedDevice& row) {
        found = true;
        if (!describes(row, device))
            return false;
        auto held = stateFromBytes(row.state);
        loadIfNewer(device, row, held);
        result = request();
        // What this device does not hold in its mode stays as the machine has it.
        bool ours = !held.isError() && held.value().product == device.product().shortName;
        std::string state = stateBytes(ours ? device.saveState(held.releaseValue()) : device.saveState());
        // A refused request may still change the device (its request log, a read set to fail).
        if (state == row.state)
            return false;
        row.state = std::move(state);
        return true;
    });
    if (!row.isError()) {
        m_loaded = std::max(m_loaded, row.value().revision);
        return result;
    }
    // The machine could not be asked: the device serves this program rather than none.
    if (!found && !detached(*machine))
        return request();
    return result;
}

bool MachineLink::detached(Machine& machine) const {
    auto row = findAttachedDevice(machine, m_instance, false);
    return !row.isError() && !row.value();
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
    if (row.revision > m_loaded)
        loadIfNewer(device, row, stateFromBytes(row.state));
}

bool MachineLink::refresh(SimDevice& device) {
    Machine& machine = *Machine::current();
    auto row = findAttachedDevice(machine, m_instance, false);
    if (row.isError())
        return true; // served from what the device holds
    if (!row.value() || !describes(*row.value(), device))
        return false;
    if (row.value()->revision <= m_loaded)
        return true;
    auto full = findAttachedDevice(machine, m_instance, true);
    if (!full.isError() && full.value())
        loadIfNewer(device, *full.value(), stateFromBytes(full.value()->state));
    return true;
}

void MachineLink::loadIfNewer(SimDevice& device, const AttachedDevice& row,
                              const ErrorOr<DeviceState>& state) {
    if (row.revision <= m_loaded)
        return;
    m_loaded = row.revision; // a damaged row is reported once, not at every request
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
