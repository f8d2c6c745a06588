/*
 * Keeps the process's device nodes in one map under one mutex and takes each through arrival,
 * lookup and removal. addDevice binds the description to a driver, stores the node, then starts
 * the kernel stack, registers the interface keys and announces the arrival. Removal first marks
 * the node absent, then tells the driver and the subscribers. Those calls run after the lock is
 * released, because the mutex is not recursive and a callback may ask the tree again. They work on
 * a copied record, so the node may change meanwhile.
 */
#include "platform/devices/devicetree.h"

#include "platform/base/lasterror.h"
#include "platform/devices/driverdatabase.h"
#include "platform/devices/tree_internal.h"
#include "platform/machine/attached_devices.h"
#include "platform/machine/machine.h"

#include <map>
#include <mutex>
#include <strings.h>

namespace platform::devices {

namespace {

struct Node {
    DeviceRecord record;
    // Shared with the holders that presenceOf serves, who can see a removal without the tree lock
    // and even after the node is erased. It changes together with record.present.
    std::shared_ptr<std::atomic<bool>> present;
};

struct Tree {
    std::mutex mutex;
    std::map<std::uint32_t, Node> nodes;
    std::uint32_t nextDevInst = 1;
};

Tree& tree() {
    static Tree* instance = new Tree; // never destroyed: drivers may unplug during exit
    return *instance;
}

bool startsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

// Marks the node not present; false when it is unknown or already gone.
bool takeOut(std::uint32_t devInst, DeviceRecord& removed) {
    auto& t = tree();
    std::lock_guard lock(t.mutex);
    auto it = t.nodes.find(devInst);
    // Of two threads removing the same device only the first passes this test, so one removal is
    // announced once.
    if (it == t.nodes.end() || !it->second.record.present)
        return false;
    it->second.record.present = false;
    it->second.present->store(false, std::memory_order_release);
    removed = it->second.record;
    return true;
}

void announce(DeviceChangeKind kind, const DeviceRecord& record) {
    // One index serves both vectors: addDevice builds a path for each interface left after
    // binding, in the same order.
    for (std::size_t i = 0; i < record.interfacePaths.size(); ++i)
        notifyDeviceChange(
            {kind, record.devInst, record.description.interfaces[i].classGuid, record.interfacePaths[i]});
    notifyDeviceChange({DeviceChangeKind::DevNodesChanged, 0, {}, {}});
}

bool isPresent(std::uint32_t devInst) {
    auto& t = tree();
    std::lock_guard lock(t.mutex);
    auto it = t.nodes.find(devInst);
    return it != t.nodes.end() && it->second.record.present;
}

// A number no node has had; the caller holds the tree lock.
std::uint32_t freshNumber(Tree& t) {
    // Callers may have chosen numbers themselves, so taken ones are skipped: with 1 and 2 in the
    // map and the counter at 1, the result is 3 and the counter moves to 4. After the highest
    // 32-bit number the counter wraps to 0 and stays there, which makes every later call return 0.
    while (t.nextDevInst != 0 && t.nodes.contains(t.nextDevInst))
        ++t.nextDevInst;
    return t.nextDevInst == 0 ? 0 : t.nextDevInst++;
}

} // namespace

namespace {

// The description served by the driver of `record`, or by none when its service is empty.
DeviceDescription served(const DeviceDescription& description, const DeviceDriverRecord& record) {
    DeviceDescription bound = description;
    if (record.service.empty()) {
        bound.setupClass.clear();
        bound.setupClassGuid = {};
        // Erased before addDevice builds the paths, so a node without a driver has no path through
        // which these interfaces could be opened.
        std::erase_if(bound.interfaces, [](const InterfaceDescription& i) { return i.registeredByDriver; });
        return bound;
    }
    bound.service = record.service;
    bound.setupClass = record.setupClass;
    // A class GUID that cannot be parsed becomes a default Guid; the device still gets its
    // service.
    bound.setupClassGuid = parseGuid(record.setupClassGuid).value_or(Guid{});
    if (!record.description.empty())
        bound.description = record.description;
    return bound;
}

// The driver the installed INF files name for the hardware id now; an empty service for none.
DeviceDriverRecord driverNow(const std::string& hardwareId) {
    std::uint32_t error = lastError(); // the search is the system's business, not the caller's
    auto match = findDriver(hardwareId);
    setLastError(error);
    if (!match)
        return {};
    return {match->service, match->setupClass, guidToString(match->setupClassGuid), match->description};
}

// For a device attached to the current machine, the driver the machine recorded when it first
// enumerated the device (recorded now when there is none), so that every program sees one
// binding until the next restart; for any other device, the driver found now.
DeviceDescription bindNode(const DeviceDescription& description, std::uint32_t devInst) {
    Machine* machine = Machine::current();
    // A named service is kept as it is. A devInst of 0 means that addDevice has yet to choose the
    // number, so there is nothing to look up in the machine's records.
    if (!description.service.empty() || devInst == 0 || !machine)
        return bindDescription(description);
    auto attached = findAttachedDevice(*machine, devInst, false);
    // A failed lookup counts as not attached: the device is bound by the INF files of the moment
    // and nothing is recorded.
    if (attached.isError() || !attached.value())
        return bindDescription(description);
    auto recorded = findDeviceDriver(*machine, devInst);
    if (!recorded.isError() && recorded.value())
        return served(description, *recorded.value());
    // An empty result is passed on for recording as well, so "no driver" can be the recorded
    // binding and served then strips the node accordingly.
    DeviceDriverRecord now = driverNow(description.hardwareId);
    auto standing = recordDeviceDriver(*machine, devInst, now);
    // The binding that recordDeviceDriver returns takes precedence over the one just found, which
    // is used only when recording fails.
    return served(description, standing.isError() ? now : standing.value());
}

} // namespace

DeviceDescription bindDescription(const DeviceDescription& description) {
    if (!description.service.empty())
        return description;
    return served(description, driverNow(description.hardwareId));
}

DeviceDescription bindingOf(const DeviceDescription& description, std::uint32_t devInst) {
    Machine* machine = Machine::current();
    if (machine && description.service.empty()) {
        auto recorded = findDeviceDriver(*machine, devInst);
        if (!recorded.isError() && recorded.value())
            return served(description, *recorded.value());
    }
    return bindDescription(description);
}

ErrorOr<std::uint32_t> addDevice(const DeviceDescription& unbound, std::uint32_t devInst) {
    if (unbound.hardwareId.empty())
        return Error("a device needs a hardware id");
    // Done before the lock is taken, because the search reads INF files and would hold up every
    // other call on the tree.
    DeviceDescription description = bindNode(unbound, devInst);
    DeviceRecord record;
    {
        auto& t = tree();
        std::lock_guard lock(t.mutex);
        if (devInst != 0) {
            auto it = t.nodes.find(devInst);
            if (it != t.nodes.end() && it->second.record.present)
                return Error("device number " + std::to_string(devInst) + " is in use");
        } else if ((devInst = freshNumber(t)) == 0) {
            return Error("no device numbers left");
        }
        record.devInst = devInst;
        record.description = description;
        record.present = true;
        for (auto& interface : description.interfaces)
            record.interfacePaths.push_back(
                buildInterfacePath(description.hardwareId, record.devInst, interface));
        // Replaces a node that is gone under the same number. The new flag matters: files opened
        // before the unplugging hold the old one, which stays false, so they do not come back to
        // life with the device.
        t.nodes[record.devInst] = Node{record, std::make_shared<std::atomic<bool>>(true)};
    }
    startKernelStack(record);
    registerInterfaceKeys(record);
    // Last, so that a subscriber which reacts by opening the device does so after the stack and
    // key calls have returned.
    announce(DeviceChangeKind::Arrival, record);
    return record.devInst;
}

bool surpriseRemove(std::uint32_t devInst) {
    DeviceRecord removed;
    if (!takeOut(devInst, removed))
        return false;
    // The node is already marked absent, so anything the driver or a subscriber asks of the tree
    // from here on finds the device gone.
    notifyDriverDeviceRemoved(removed.description.service, devInst);
    announce(DeviceChangeKind::RemoveComplete, removed);
    return true;
}

bool requestRemoval(std::uint32_t devInst) {
    if (!isPresent(devInst))
        return false;
    // No lock is held while the subscribers decide. If the device is unplugged in that time,
    // surpriseRemove finds it absent and the result is false although nobody refused.
    if (!notifyDeviceChange({DeviceChangeKind::QueryRemove, devInst, {}, {}})) {
        notifyDeviceChange({DeviceChangeKind::QueryRemoveFailed, devInst, {}, {}});
        return false;
    }
    return surpriseRemove(devInst);
}

std::shared_ptr<const std::atomic<bool>> presenceOf(std::uint32_t devInst) {
    auto& t = tree();
    std::lock_guard lock(t.mutex);
    auto it = t.nodes.find(devInst);
    if (it == t.nodes.end() || !it->second.record.present)
        return nullptr;
    // The shared flag outlives the node, so the caller may keep it for as long as it likes.
    return it->second.present;
}

bool nodeExists(std::uint32_t devInst) {
    auto& t = tree();
    std::lock_guard lock(t.mutex);
    return t.nodes.contains(devInst);
}

bool removeNode(std::uint32_t devInst) {
    if (!nodeExists(devInst))
        return false;
    // Other programs of the machine drop the node when they see the change; this one at once.
    if (Machine* machine = Machine::current())
        (void)removeDeviceNode(*machine, devInst);
    // The result is ignored: a node unplugged earlier has no removal left to announce but must
    // still be erased. The call takes the tree lock itself, so it has to come before the lock
    // below.
    surpriseRemove(devInst);
    auto& t = tree();
    std::lock_guard lock(t.mutex);
    t.nodes.erase(devInst);
    return true;
}

std::vector<DeviceRecord> listDevices() {
    auto& t = tree();
    std::lock_guard lock(t.mutex);
    std::vector<DeviceRecord> records;
    for (auto& [devInst, node] : t.nodes)
        records.push_back(node.record);
    return records;
}

std::optional<PathMatch> matchDevicePath(const std::string& name) {
    std::string normalised = name;
    if (startsWithNoCase(normalised, "\\\\.\\"))
        normalised[2] = '?';
    auto& t = tree();
    std::lock_guard lock(t.mutex);
    std::optional<PathMatch> best;
    std::size_t bestLength = 0;
    for (auto& [devInst, node] : t.nodes) {
        if (!node.record.present)
            continue;
        for (auto& path : node.record.interfacePaths) {
            // The longest path wins, because an interface with a reference extends the path of one
            // without. For "<path>\global\IO" both "<path>" and "<path>\global" fit; the longer
            // leaves "\IO" for the driver, the shorter would leave "\global\IO".
            if (path.size() <= bestLength || !startsWithNoCase(normalised, path))
                continue;
            // A path must end where the name ends or at a backslash; "<path>x" is a different name
            // and does not match.
            if (normalised.size() > path.size() && normalised[path.size()] != '\\')
                continue;
            best = PathMatch{devInst, node.record.description.service, normalised.substr(path.size()),
                             node.present};
            bestLength = path.size();
        }
    }
    return best;
}

} // namespace platform::devices
