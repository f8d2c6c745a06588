// Requests through a stack of devices: stack locations, completion routines and their invoke
// flags, STATUS_MORE_PROCESSING_REQUIRED and the pending mark.

#include "platform/wdm/irp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform::wdm;

namespace {

// One layer of a test stack. A layer with a device below copies (or skips) its location and
// sets a completion routine with its flags; the bottom layer completes with `status` or holds
// the request pending.
struct Layer {
    std::string name;
    DEVICE_OBJECT* lower = nullptr;
    bool skip = false;
    bool success = true, error = true, cancel = true;
    bool keep = false; // its completion routine keeps the request
    bool pend = false;
    NTSTATUS status = STATUS_SUCCESS;
    IRP* held = nullptr;
};

struct Call {
    std::string routine; // whose completion routine
    std::string device;  // the device it was called with ("" for none)
    bool pendingReturned;
    bool operator==(const Call&) const = default;
};

std::vector<Call> g_calls;

Layer& layerOf(DEVICE_OBJECT* device) {
    return **static_cast<Layer**>(device->DeviceExtension);
}

NTSTATUS completion(DEVICE_OBJECT* device, IRP* irp, PVOID context) {
    auto* layer = static_cast<Layer*>(context);
    g_calls.push_back({layer->name, device ? layerOf(device).name : "", irp->PendingReturned != 0});
    if (layer->keep)
        return STATUS_MORE_PROCESSING_REQUIRED;
    if (irp->PendingReturned)
        IoMarkIrpPending(irp);
    return STATUS_SUCCESS;
}

NTSTATUS dispatch(DEVICE_OBJECT* device, IRP* irp) {
    Layer& layer = layerOf(device);
    if (!layer.lower) {
        if (layer.pend) {
            IoMarkIrpPending(irp);
            layer.held = irp;
            return STATUS_PENDING;
        }
        irp->IoStatus.Status = layer.status;
        IoCompleteRequest(irp, IO_NO_INCREMENT);
        return layer.status;
    }
    if (layer.skip) {
        IoSkipCurrentIrpStackLocation(irp);
    } else {
        IoCopyCurrentIrpStackLocationToNext(irp);
        IoSetCompletionRoutine(irp, &completion, &layer, layer.success, layer.error, layer.cancel);
    }
    return IoCallDriver(layer.lower, irp);
}

NTSTATUS entry(DRIVER_OBJECT* driver, UNICODE_STRING*) {
    driver->MajorFunction[IRP_MJ_INTERNAL_DEVICE_CONTROL] = &dispatch;
    return STATUS_SUCCESS;
}

class Stack : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        ASSERT_EQ(loadDriverObject(u"\\Driver\\layers", u"", &entry, &m_driver), STATUS_SUCCESS);
        for (Layer* layer : {&bottom, &middle, &top}) {
            DEVICE_OBJECT* device = nullptr;
            ASSERT_EQ(
                IoCreateDevice(m_driver, sizeof(Layer*), nullptr, FILE_DEVICE_UNKNOWN, 0, FALSE, &device),
                STATUS_SUCCESS);
            *static_cast<Layer**>(device->DeviceExtension) = layer;
            layer->lower =
                m_devices.empty() ? nullptr : IoAttachDeviceToDeviceStack(device, m_devices.back());
            m_devices.push_back(device);
        }
    }

    void TearDown() override {
        for (auto it = m_devices.rbegin(); it != m_devices.rend(); ++it) {
            if (layerOf(*it).lower)
                IoDetachDevice(layerOf(*it).lower);
            IoDeleteDevice(*it);
        }
        EXPECT_EQ(unloadDriverObject(m_driver), STATUS_SUCCESS);
        EXPECT_EQ(irpsOutstanding(), 0u);
    }

    // A request of the top's stack size, owned by the test, which keeps it at the top.
    NTSTATUS send(IRP*& irp) {
        irp = IoAllocateIrp(m_devices.back()->StackSize, FALSE);
        IoGetNextIrpStackLocation(irp)->MajorFunction = IRP_MJ_INTERNAL_DEVICE_CONTROL;
        IoSetCompletionRoutine(irp, &completion, &owner, TRUE, TRUE, TRUE);
        return IoCallDriver(m_devices.back(), irp);
    }

    DEVICE_OBJECT* device(int index) const { return m_devices[index]; }

    Layer bottom{"bottom"}, middle{"middle"}, top{"top"},
        owner{"owner", nullptr, false, true, true, true, true};

private:
    DRIVER_OBJECT* m_driver = nullptr;
    std::vector<DEVICE_OBJECT*> m_devices;
};

} // namespace

TEST_F(Stack, StackSizesGrowByOneAndLocationsAreTakenTopDown) {
    EXPECT_EQ(device(0)->StackSize, 1);
    EXPECT_EQ(device(2)->StackSize, 3);
    EXPECT_EQ(IoGetAttachedDevice(device(0)), device(2));
    IRP* irp = nullptr;
    EXPECT_EQ(send(irp), STATUS_SUCCESS);
    // Completion climbs back up: each routine gets the device of the driver that set it, the
    // owner's none (its request has no location above the top).
    EXPECT_EQ(g_calls,
              (std::vector<Call>{{"middle", "middle", false}, {"top", "top", false}, {"owner", "", false}}));
    EXPECT_EQ(irp->CurrentLocation, irp->StackCount + 1);
    IoFreeIrp(irp);
}

TEST_F(Stack, InvokeFlagsChooseTheOutcomesARoutineHears) {
    struct Case {
        NTSTATUS status;
        bool success, error;
        bool called;
    };
    for (Case c :
         {Case{STATUS_SUCCESS, true, false, true}, Case{STATUS_SUCCESS, false, true, false},
          Case{STATUS_UNSUCCESSFUL, false, true, true}, Case{STATUS_UNSUCCESSFUL, true, false, false}}) {
        SCOPED_TRACE(::testing::Message() << c.status << c.success << c.error);
        g_calls.clear();
        bottom.status = c.status;
        middle.success = c.success;
        middle.error = c.error;
        middle.cancel = false;
        IRP* irp = nullptr;
        EXPECT_EQ(send(irp), c.status);
        EXPECT_EQ(!g_calls.empty() && g_calls.front().routine == "middle", c.called);
        EXPECT_EQ(irp->IoStatus.Status, c.status);
        IoFreeIrp(irp);
    }
}

TEST_F(Stack, ARoutineThatKeepsTheRequestStopsCompletionUntilItCompletesAgain) {
    middle.keep = true;
    IRP* irp = nullptr;
    send(irp);
    EXPECT_EQ(g_calls, (std::vector<Call>{{"middle", "middle", false}}));
    EXPECT_EQ(IoGetCurrentIrpStackLocation(irp)->DeviceObject, device(1)); // back with the middle driver
    g_calls.clear();
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    EXPECT_EQ(g_calls, (std::vector<Call>{{"top", "top", false}, {"owner", "", false}}));
    IoFreeIrp(irp);
}

TEST_F(Stack, APendingRequestCarriesItsMarkUpAndASkippedLayerSetsNoRoutine) {
    bottom.pend = true;
    middle.skip = true;
    IRP* irp = nullptr;
    EXPECT_EQ(send(irp), STATUS_PENDING);
    EXPECT_TRUE(g_calls.empty());
    bottom.held->IoStatus.Status = STATUS_SUCCESS;
    IoCompleteRequest(bottom.held, IO_NO_INCREMENT);
    EXPECT_EQ(g_calls, (std::vector<Call>{{"top", "top", true}, {"owner", "", true}}));
    IoFreeIrp(irp);
}

TEST_F(Stack, CancelReachesTheCancelRoutineAndRoutinesThatAskForCancel) {
    bottom.pend = true;
    middle.success = middle.error = false;
    IRP* irp = nullptr;
    send(irp);
    static IRP* cancelled;
    cancelled = nullptr;
    IoSetCancelRoutine(bottom.held, [](DEVICE_OBJECT*, IRP* i) {
        cancelled = i;
        i->IoStatus.Status = STATUS_CANCELLED;
        IoCompleteRequest(i, IO_NO_INCREMENT);
    });
    EXPECT_TRUE(IoCancelIrp(irp));
    EXPECT_EQ(cancelled, irp);
    EXPECT_FALSE(IoCancelIrp(irp));               // the routine is used up
    EXPECT_EQ(g_calls.front().routine, "middle"); // invoked for the cancel alone
    IoFreeIrp(irp);
}
