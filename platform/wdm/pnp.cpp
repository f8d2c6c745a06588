/*
 * Drives each device node through its states by sending plug-and-play requests to the top of its
 * device stack. State changes run one at a time on a single manager thread: most callers post a
 * step and block for its status, while surprise removal and the last file close post and return.
 * One lock guards the node list and the changing fields of the nodes, and it is released before
 * any request or callback runs. A node is listed once its driver's add-device succeeds and leaves
 * the list when it is removed, by request, by a failed start, or after surprise removal once its
 * files are closed.
 */
#include "platform/wdm/pnp.h"

#include "platform/wdm/debug.h"
#include "platform/wdm/irql.h"

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace platform::wdm {

// The first four fields are set by makeNode before the node is shared and not changed afterwards,
// so they are read without the lock.
struct DeviceNode {
    DRIVER_OBJECT* driver = nullptr;
    DEVICE_OBJECT* pdo = nullptr;
    std::uint32_t devInst = 0;
    NodeRemovedCallback onRemoved;
    // Below: guarded by the manager's lock.
    NodeState state = NodeState::Added;
    int openFiles = 0;
    DEVICE_CAPABILITIES capabilities{};
};

namespace {

// The manager's thread and its queue. Never destroyed: work may be queued during exit.
class PnpThread {
public:
    // The thread starts with the first piece of work, under the lock, so two first callers can't
    // both start it.
    void post(std::function<void()> work) {
        {
            std::lock_guard lock(m_mutex);
            if (!m_thread.joinable())
                m_thread = std::thread([this] { loop(); });
            m_queue.push_back(std::move(work));
        }
        // Wakes all waiters because the loop and waitIdle share this condition variable; waking
        // just one could pick a waitIdle caller and leave the work unnoticed.
        m_changed.notify_all();
    }

    // Before the thread has stored its id, m_id holds the default id, which no running thread has,
    // so the answer is false.
    bool onThread() const { return std::this_thread::get_id() == m_id.load(); }

    // Must not be called from work on this thread: m_busy stays true until that work returns, so
    // the wait would never end.
    void waitIdle() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_queue.empty() && !m_busy; });
    }

private:
    void loop() {
        m_id.store(std::this_thread::get_id());
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return !m_queue.empty(); });
            auto work = std::move(m_queue.front());
            m_queue.pop_front();
            // Set before the lock is dropped: the queue may now be empty while the work still
            // runs, and waitIdle has to see that.
            m_busy = true;
            // Work runs unlocked so that it can post more work, which needs the same mutex.
            lock.unlock();
            work();
            lock.lock();
            m_busy = false;
            m_changed.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_queue;
    bool m_busy = false;
    std::thread m_thread;
    std::atomic<std::thread::id> m_id{};
};

// The mutex here covers the list, the source and the nodes' changing fields; the thread's queue
// has a mutex of its own. It isn't recursive, so code holding it must not call stateOf, setState
// or forget.
struct Manager {
    std::mutex mutex;
    std::vector<DeviceNodeRef> nodes; // not yet removed, in the order they were added
    PhysicalDeviceSource source;
    PnpThread thread;
};

Manager& manager() {
    static Manager* instance = new Manager; // never destroyed: see PnpThread
    return *instance;
}

NodeState stateOf(const DeviceNodeRef& node) {
    std::lock_guard lock(manager().mutex);
    return node->state;
}

void setState(const DeviceNodeRef& node, NodeState state) {
    std::lock_guard lock(manager().mutex);
    node->state = state;
}

// One plug-and-play request to the top of the node's stack, waited for.
NTSTATUS sendPnp(DEVICE_OBJECT* pdo, UCHAR minor, DEVICE_CAPABILITIES* capabilities = nullptr) {
    DEVICE_OBJECT* top = IoGetAttachedDevice(pdo);
    // The event and status block live on this stack frame, which is sound because callAndWait
    // returns only after completion. Having them also makes the model finish and free the request,
    // so it isn't freed here.
    KEVENT done;
    IO_STATUS_BLOCK ioStatus{};
    KeInitializeEvent(&done, NotificationEvent, FALSE);
    IRP* irp = allocateSystemIrp(top->StackSize, &done, &ioStatus);
    if (!irp)
        return STATUS_INSUFFICIENT_RESOURCES;
    // The status a request starts with, and keeps if no driver on the stack sets another.
    irp->IoStatus.Status = STATUS_NOT_SUPPORTED;
    IO_STACK_LOCATION* next = IoGetNextIrpStackLocation(irp);
    next->MajorFunction = IRP_MJ_PNP;
    next->MinorFunction = minor;
    next->Parameters.DeviceCapabilities.Capabilities = capabilities;
    return callAndWait(top, irp, &done, &ioStatus);
}

NTSTATUS queryCapabilities(const DeviceNodeRef& node) {
    DEVICE_CAPABILITIES caps{};
    caps.Size = sizeof caps;
    caps.Version = 1;
    caps.Address = caps.UINumber = ULONG(-1);
    NTSTATUS status = sendPnp(node->pdo, IRP_MN_QUERY_CAPABILITIES, &caps);
    std::lock_guard lock(manager().mutex);
    // Stored whatever the status, so after a failure the node holds the initial values plus
    // anything a driver filled in.
    node->capabilities = caps;
    return status;
}

void forget(const DeviceNodeRef& node) {
    auto& m = manager();
    std::lock_guard lock(m.mutex);
    std::erase(m.nodes, node);
}

// On the manager's thread.
NTSTATUS removeNode(const DeviceNodeRef& node) {
    // The status is only reported: even when the request fails, the node becomes Removed, leaves
    // the list and its callback runs.
    NTSTATUS status = sendPnp(node->pdo, IRP_MN_REMOVE_DEVICE);
    setState(node, NodeState::Removed);
    forget(node);
    // Called last and without the lock, so the callback can use this interface and pnpNodeOf no
    // longer finds the node.
    if (node->onRemoved)
        node->onRemoved(node->driver);
    return status;
}

// Runs one step on the manager's thread if the node is in one of `from`; else refuses it.
NTSTATUS step(const DeviceNodeRef& node, std::initializer_list<NodeState> from,
              const std::function<NTSTATUS()>& work) {
    // The state test and the work share one turn on the manager's thread, where all state changes
    // are made, so the state can't change between them. Capturing by reference works because the
    // caller waits for the result.
    return runOnPnpThread([&]() -> NTSTATUS {
        NodeState state = stateOf(node);
        for (NodeState allowed : from)
            if (state == allowed)
                return work();
        return STATUS_INVALID_DEVICE_REQUEST;
    });
}

// A query the stack may refuse; drivers that agreed before one refused hear it is off.
NTSTATUS query(const DeviceNodeRef& node, UCHAR queryMinor, UCHAR cancelMinor, NodeState pending) {
    // On refusal the state isn't touched, so a Started node stays Started. The cancel request's
    // own status is dropped and the refusal is what returns.
    NTSTATUS status = sendPnp(node->pdo, queryMinor);
    if (NT_SUCCESS(status))
        setState(node, pending);
    else
        sendPnp(node->pdo, cancelMinor);
    return status;
}

NTSTATUS startNode(const DeviceNodeRef& node) {
    NTSTATUS status = sendPnp(node->pdo, IRP_MN_START_DEVICE);
    if (!NT_SUCCESS(status)) {
        // A failed start removes the node for good, callback included; it can't be started again.
        removeNode(node);
        return status;
    }
    setState(node, NodeState::Started);
    // Asked after each successful start, so a restart after a stop refreshes the values. A failure
    // here doesn't fail the start.
    queryCapabilities(node);
    return STATUS_SUCCESS;
}

NTSTATUS addNode(DRIVER_OBJECT* driver, const DeviceNodeRef& node) {
    NTSTATUS status = driver->DriverExtension->AddDevice
                          ? driver->DriverExtension->AddDevice(driver, node->pdo)
                          : STATUS_INVALID_DEVICE_REQUEST;
    // On failure the node was never listed, so no remove request is sent and onRemoved isn't
    // called.
    if (!NT_SUCCESS(status))
        return status;
    DEVICE_OBJECT* top = IoGetAttachedDevice(node->pdo);
    if (top->Flags & DO_DEVICE_INITIALIZING)
        writeKernelLine("*** kernel: a driver's add-device left DO_DEVICE_INITIALIZING set");
    auto& m = manager();
    std::lock_guard lock(m.mutex);
    m.nodes.push_back(node);
    return STATUS_SUCCESS;
}

DeviceNodeRef makeNode(DRIVER_OBJECT* driver, DEVICE_OBJECT* physicalDevice, std::uint32_t devInst,
                       NodeRemovedCallback onRemoved) {
    auto made = std::make_shared<DeviceNode>();
    made->driver = driver;
    made->pdo = physicalDevice;
    made->devInst = devInst;
    made->onRemoved = std::move(onRemoved);
    return made;
}

} // namespace

// Work already on the manager's thread runs in place: posting it and waiting would block the one
// thread able to run it. From other threads it queues behind earlier work.
NTSTATUS runOnPnpThread(const std::function<NTSTATUS()>& work) {
    auto& thread = manager().thread;
    if (thread.onThread())
        return work();
    std::promise<NTSTATUS> result;
    thread.post([&] { result.set_value(work()); });
    return result.get_future().get();
}

NTSTATUS pnpAddDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* physicalDevice, std::uint32_t devInst,
                      NodeRemovedCallback onRemoved, DeviceNodeRef* node) {
    requireIrqlAtMost(PASSIVE_LEVEL, "pnpAddDevice above PASSIVE_LEVEL");
    DeviceNodeRef made = makeNode(driver, physicalDevice, devInst, std::move(onRemoved));
    NTSTATUS status = runOnPnpThread([&] { return addNode(driver, made); });
    // The caller's node is written only on success; otherwise it keeps its old value.
    if (NT_SUCCESS(status))
        *node = made;
    return status;
}

NTSTATUS pnpAddAndStart(DRIVER_OBJECT* driver, DEVICE_OBJECT* physicalDevice, std::uint32_t devInst,
                        NodeRemovedCallback onRemoved, DeviceNodeRef* node) {
    requireIrqlAtMost(PASSIVE_LEVEL, "pnpAddAndStart above PASSIVE_LEVEL");
    DeviceNodeRef made = makeNode(driver, physicalDevice, devInst, std::move(onRemoved));
    NTSTATUS status = runOnPnpThread([&] {
        NTSTATUS added = addNode(driver, made);
        // The two failures differ for the caller: a failed add leaves onRemoved uncalled, while a
        // failed start has already called it by the time the status returns.
        return NT_SUCCESS(added) ? startNode(made) : added;
    });
    if (NT_SUCCESS(status))
        *node = made;
    return status;
}

NTSTATUS pnpQueryStop(const DeviceNodeRef& node) {
    return step(node, {NodeState::Started}, [&] {
        return query(node, IRP_MN_QUERY_STOP_DEVICE, IRP_MN_CANCEL_STOP_DEVICE, NodeState::StopPending);
    });
}

NTSTATUS pnpCancelStop(const DeviceNodeRef& node) {
    return step(node, {NodeState::StopPending}, [&] {
        setState(node, NodeState::Started);
        return sendPnp(node->pdo, IRP_MN_CANCEL_STOP_DEVICE);
    });
}

NTSTATUS pnpStop(const DeviceNodeRef& node) {
    return step(node, {NodeState::StopPending}, [&] {
        NTSTATUS status = sendPnp(node->pdo, IRP_MN_STOP_DEVICE);
        // A failed stop puts the node back to Started, not StopPending, so a new attempt has to
        // begin with pnpQueryStop.
        setState(node, NT_SUCCESS(status) ? NodeState::Stopped : NodeState::Started);
        return status;
    });
}

NTSTATUS pnpStart(const DeviceNodeRef& node) {
    return step(node, {NodeState::Added, NodeState::Stopped}, [&] { return startNode(node); });
}

// Three separate steps, so other queued work can run between them. Each checks the state again: if
// a surprise removal gets in after the query, pnpStop finds the wrong state and returns
// STATUS_INVALID_DEVICE_REQUEST.
NTSTATUS pnpRebalance(const DeviceNodeRef& node) {
    NTSTATUS status = pnpQueryStop(node);
    if (!NT_SUCCESS(status))
        return status;
    status = pnpStop(node);
    if (!NT_SUCCESS(status))
        return status;
    return pnpStart(node);
}

NTSTATUS pnpQueryRemove(const DeviceNodeRef& node) {
    return step(node, {NodeState::Started}, [&]() -> NTSTATUS {
        {
            // The lock ends with this block because query takes it again through setState.
            std::lock_guard lock(manager().mutex);
            if (node->openFiles > 0)
                return STATUS_ACCESS_DENIED; // vetoed: a program still has the device open
        }
        return query(node, IRP_MN_QUERY_REMOVE_DEVICE, IRP_MN_CANCEL_REMOVE_DEVICE, NodeState::RemovePending);
    });
}

NTSTATUS pnpCancelRemove(const DeviceNodeRef& node) {
    return step(node, {NodeState::RemovePending}, [&] {
        setState(node, NodeState::Started);
        return sendPnp(node->pdo, IRP_MN_CANCEL_REMOVE_DEVICE);
    });
}

// Accepts a node that was added but never started, with no query first; a Started one has to pass
// pnpQueryRemove.
NTSTATUS pnpRemove(const DeviceNodeRef& node) {
    return step(node, {NodeState::RemovePending, NodeState::Added}, [&] { return removeNode(node); });
}

void pnpSurpriseRemoval(const DeviceNodeRef& node) {
    // Doesn't wait, and the lambda holds its own reference, so the node outlives the caller's.
    manager().thread.post([node] {
        NodeState state = stateOf(node);
        if (state == NodeState::Removed || state == NodeState::SurpriseRemoved)
            return;
        // A node not yet started goes straight to removal without the surprise request.
        if (state == NodeState::Added) {
            removeNode(node);
            return;
        }
        sendPnp(node->pdo, IRP_MN_SURPRISE_REMOVAL);
        bool closed;
        {
            // The state change and the file count share one lock hold, pairing with pnpFileClosed:
            // either the count is already 0 here, or the last close sees SurpriseRemoved. With two
            // files open, this leaves the node; closing them takes the count to 1, then to 0, and
            // the second close posts the removal.
            std::lock_guard lock(manager().mutex);
            node->state = NodeState::SurpriseRemoved;
            closed = node->openFiles == 0;
        }
        if (closed)
            removeNode(node);
    });
}

void pnpWaitIdle() {
    manager().thread.waitIdle();
}

NodeState pnpNodeState(const DeviceNodeRef& node) {
    return stateOf(node);
}

std::uint32_t pnpDevInst(const DeviceNodeRef& node) {
    return node->devInst;
}

DEVICE_OBJECT* pnpPhysicalDevice(const DeviceNodeRef& node) {
    return node->pdo;
}

DEVICE_CAPABILITIES pnpCapabilities(const DeviceNodeRef& node) {
    std::lock_guard lock(manager().mutex);
    return node->capabilities;
}

// Accepts any device of a stack: it walks down to the lowest one and matches that with the nodes.
// Null for a removed node, or while add-device is still running.
DeviceNodeRef pnpNodeOf(DEVICE_OBJECT* device) {
    DEVICE_OBJECT* bottom = device;
    while (DEVICE_OBJECT* below = deviceBelow(bottom))
        bottom = below;
    auto& m = manager();
    std::lock_guard lock(m.mutex);
    for (auto& node : m.nodes)
        if (node->pdo == bottom)
            return node;
    return nullptr;
}

void pnpFileOpened(const DeviceNodeRef& node) {
    std::lock_guard lock(manager().mutex);
    ++node->openFiles;
}

void pnpFileClosed(const DeviceNodeRef& node) {
    bool removeNow;
    {
        std::lock_guard lock(manager().mutex);
        removeNow = --node->openFiles == 0 && node->state == NodeState::SurpriseRemoved;
    }
    if (removeNow)
        manager().thread.post([node] {
            // Checked again because the node may have been removed between the posting and this
            // turn.
            if (stateOf(node) == NodeState::SurpriseRemoved)
                removeNode(node);
        });
}

// A snapshot in the order the nodes were added; nodes with a stop or removal pending are left out.
std::vector<DEVICE_OBJECT*> startedPhysicalDevices() {
    auto& m = manager();
    std::lock_guard lock(m.mutex);
    std::vector<DEVICE_OBJECT*> pdos;
    for (auto& node : m.nodes)
        if (node->state == NodeState::Started)
            pdos.push_back(node->pdo);
    return pdos;
}

void setPhysicalDeviceSource(PhysicalDeviceSource source) {
    auto& m = manager();
    std::lock_guard lock(m.mutex);
    m.source = std::move(source);
}

DEVICE_OBJECT* physicalDeviceOf(std::uint32_t devInst) {
    PhysicalDeviceSource source;
    {
        auto& m = manager();
        std::lock_guard lock(m.mutex);
        // Copied so that the source runs without the lock and may call back into this interface.
        // With no source set, the result is null.
        source = m.source;
    }
    return source ? source(devInst) : nullptr;
}

} // namespace platform::wdm
