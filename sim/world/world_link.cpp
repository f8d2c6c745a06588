#include "sim/world/world_link.h"

#include "platform/debuglog/debuglog.h"
#include "platform/machine/attached_devices.h"
#include "platform/machine/machine.h"
#include "platform/machine/power_setting.h"
#include "platform/wdm/pnp.h"
#include "platform/wdm/power.h"
#include "sim/kernel/audio_driver.h"
#include "sim/world/machine_link.h"
#include "sim/world/state_bytes.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace sim::world {

using namespace platform;

namespace {

// Fast enough that a plug with `machine` reaches a running program at once to a person, slow
// enough that idle programs cost nothing worth measuring.
constexpr auto kPollInterval = std::chrono::milliseconds(75);

void report(const std::string& text) {
    outputDebugString("arcus12 sim: " + text);
}

class World {
public:
    ~World() { stopWatcher(); }

    bool start();
    void sync();
    void machineChanging(Machine* machine, bool arrived);

private:
    struct Plugged {
        uint32_t devInst = 0;
        std::string product;
        int32_t mode = 0;
        std::shared_ptr<MachineLink> link;
    };

    void startWatcher();
    void stopWatcher();
    void watch();
    // Streaming devices tell the machine their glitch counts, for other programs to show.
    void reportGlitches();
    void pollFailed(const Error& error);
    void followPower(Machine& machine);
    void follow(const std::vector<AttachedDevice>& rows);
    void plug(const AttachedDevice& row);
    void unplugAll();

    std::atomic<bool> m_started{false};
    // One pass at a time; guards everything below it up to the watcher's fields.
    std::mutex m_syncMutex;
    std::map<uint32_t, Plugged> m_plugged; // by instance number
    std::map<uint32_t, int64_t> m_refused; // instance → revision of the row reported damaged
    int64_t m_seen = -1;
    bool m_pollFailed = false;
    MachinePower m_power = MachinePower::Working; // as this program's devices have it

    std::mutex m_watchMutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};

World g_world;
// Set once the world is gone at exit; a machine change after that finds nothing to do.
std::atomic<bool> g_worldGone{false};

struct WorldGoneMarker {
    ~WorldGoneMarker() { g_worldGone.store(true); }
} g_marker; // destroyed before g_world, which was constructed first

void onMachineChange(Machine* machine, bool arrived) {
    if (!g_worldGone.load())
        g_world.machineChanging(machine, arrived);
}

bool World::start() {
    if (!m_started.exchange(true))
        Machine::addCurrentMachineListener(&onMachineChange);
    if (!Machine::current())
        return false;
    sync();
    startWatcher();
    return true;
}

void World::machineChanging(Machine* machine, bool arrived) {
    if (!m_started.load() || !machine)
        return;
    if (!arrived) {
        stopWatcher();
        unplugAll(); // the devices stay attached to the machine they belong to
        return;
    }
    sync();
    startWatcher();
}

void World::startWatcher() {
    std::lock_guard lock(m_watchMutex);
    if (m_thread.joinable())
        return;
    m_stopping = false;
    m_thread = std::thread([this] { watch(); });
}

void World::stopWatcher() {
    {
        std::lock_guard lock(m_watchMutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void World::watch() {
    std::unique_lock lock(m_watchMutex);
    while (!m_stopping) {
        lock.unlock();
        sync();
        reportGlitches();
        lock.lock();
        m_wake.wait_for(lock, kPollInterval, [this] { return m_stopping; });
    }
}

void World::sync() {
    std::lock_guard guard(m_syncMutex);
    Machine* machine = Machine::current();
    if (!machine)
        return;
    auto revision = attachedDevicesRevision(*machine);
    if (revision.isError())
        return pollFailed(revision.error());
    m_pollFailed = false;
    if (revision.value() != m_seen) {
        auto rows = listAttachedDevices(*machine, true);
        if (rows.isError())
            return pollFailed(rows.error());
        auto removed = removedDeviceNodes(*machine);
        if (removed.isError())
            return pollFailed(removed.error());
        m_seen = revision.value();
        // A device whose node was removed stays attached but has no node here until it comes back.
        std::erase_if(rows.value(), [&](const AttachedDevice& row) {
            return std::ranges::find(removed.value(), row.instance) != removed.value().end();
        });
        follow(rows.value());
    }
    followPower(*machine); // after plugging, so that devices plugged now sleep too
}

// The machine sleeps or wakes: this program's driver stacks hear it from the power manager.
void World::followPower(Machine& machine) {
    auto power = machinePower(machine);
    if (power.isError() || power.value() == m_power)
        return;
    m_power = power.value();
    bool sleeping = m_power == MachinePower::Sleeping;
    report(sleeping ? "the machine sleeps" : "the machine wakes");
    platform::wdm::setSystemPowerState(sleeping ? platform::wdm::PowerSystemSleeping3
                                                : platform::wdm::PowerSystemWorking);
}

void World::reportGlitches() {
    std::lock_guard guard(m_syncMutex);
    for (const auto& [instance, plugged] : m_plugged)
        if (auto device = pluggedDevice(plugged.devInst))
            device->reportGlitches();
}

void World::pollFailed(const Error& error) {
    if (!m_pollFailed)
        report("cannot read the machine's devices: " + error.message());
    m_pollFailed = true;
}

void World::follow(const std::vector<AttachedDevice>& rows) {
    auto rowOf = [&](uint32_t instance) {
        return std::ranges::find(rows, instance, &AttachedDevice::instance);
    };
    // Gone from the machine, or back in another mode: pulled out here.
    for (auto it = m_plugged.begin(); it != m_plugged.end();) {
        auto row = rowOf(it->first);
        if (row != rows.end() && row->mode == it->second.mode && row->product == it->second.product) {
            ++it;
            continue;
        }
        unplugDevice(it->second.devInst);
        it = m_plugged.erase(it);
    }
    for (const auto& row : rows) {
        auto it = m_plugged.find(row.instance);
        if (it == m_plugged.end())
            plug(row);
        else if (auto device = pluggedDevice(it->second.devInst))
            it->second.link->follow(*device, row);
    }
    std::erase_if(m_refused, [&](const auto& entry) { return rowOf(entry.first) == rows.end(); });
}

void World::plug(const AttachedDevice& row) {
    if (auto it = m_refused.find(row.instance); it != m_refused.end() && it->second == row.revision)
        return;
    auto refuse = [&](const std::string& why) {
        report("device " + std::to_string(row.instance) + " (" + row.product + ") is not plugged: " + why);
        m_refused[row.instance] = row.revision;
    };
    auto state = stateFromBytes(row.state);
    if (state.isError())
        return refuse(state.error().message());
    if (state.value().product != row.product || state.value().mode != row.mode)
        return refuse("its state is that of another device");
    auto link = std::make_shared<MachineLink>(row.instance, row.revision);
    auto devInst = plugDevice(row.product, row.mode, PlugOptions{&state.value(), row.instance, link});
    if (devInst.isError())
        return refuse(devInst.error().message());
    m_refused.erase(row.instance);
    m_plugged[row.instance] = Plugged{devInst.value(), row.product, row.mode, std::move(link)};
}

void World::unplugAll() {
    std::lock_guard guard(m_syncMutex);
    for (auto& [instance, plugged] : m_plugged)
        unplugDevice(plugged.devInst);
    // Kernel-mode stacks over them are torn down on the plug-and-play manager's thread; they are
    // gone before the machine is (a program leaving its machine may be about to exit).
    platform::wdm::pnpWaitIdle();
    m_plugged.clear();
    m_refused.clear();
    m_seen = -1;
    m_pollFailed = false;
    if (m_power != MachinePower::Working)
        platform::wdm::setSystemPowerState(platform::wdm::PowerSystemWorking); // the next machine is awake
    m_power = MachinePower::Working;
}

} // namespace

bool start() {
    return g_world.start();
}

void syncNow() {
    g_world.sync();
}

} // namespace sim::world
