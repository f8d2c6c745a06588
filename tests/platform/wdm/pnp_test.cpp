// The plug-and-play and power managers: the order of their requests and the rules they keep.

#include "tests/platform/wdm/test_drivers.h"

#include "platform/wdm/iomanager.h"

#include <gtest/gtest.h>

using namespace wdm_test;

namespace {

// Builds an expected list of plug-and-play requests. The device stays null, which does no harm
// because Seen's comparison ignores it.
std::vector<Seen> pnp(std::initializer_list<UCHAR> minors) {
    std::vector<Seen> out;
    for (UCHAR minor : minors)
        out.push_back({IRP_MJ_PNP, minor});
    return out;
}

// The recorder is shared by all the tests here, so the fixture resets its behaviour and drops
// leftover records before a test. It resets the behaviour again afterwards, so that a refusal set
// up by one test can't reach the next.
class PnpManager : public ::testing::Test {
protected:
    void SetUp() override {
        recorder().behaviour = {};
        recorder().take();
    }
    void TearDown() override { recorder().behaviour = {}; }
};

} // namespace

TEST_F(PnpManager, AnArrivalAddsStartsAndAsksTheCapabilities) {
    DeviceNodeRef node = startStack();
    ASSERT_TRUE(node);
    EXPECT_EQ(pnpNodeState(node), NodeState::Started);
    // take() empties the record, so this list and the one after the removal each hold just the
    // requests sent since the previous take().
    EXPECT_EQ(recorder().take(), pnp({IRP_MN_START_DEVICE, IRP_MN_QUERY_CAPABILITIES}));
    ASSERT_EQ(pnpQueryRemove(node), STATUS_SUCCESS);
    ASSERT_EQ(pnpRemove(node), STATUS_SUCCESS);
    EXPECT_EQ(recorder().take(), pnp({IRP_MN_QUERY_REMOVE_DEVICE, IRP_MN_REMOVE_DEVICE}));
    EXPECT_EQ(pnpNodeState(node), NodeState::Removed);
}

TEST_F(PnpManager, RequestsOutOfOrderAreRefusedAndSendNothing) {
    DeviceNodeRef node = startStack();
    recorder().take();
    struct Case {
        const char* what;
        NTSTATUS (*call)(const DeviceNodeRef&);
    };
    const Case cases[] = {{"stop without a query", &pnpStop},
                          {"cancel-stop without a query", &pnpCancelStop},
                          {"remove without a query", &pnpRemove},
                          {"cancel-remove without a query", &pnpCancelRemove},
                          {"a second start", &pnpStart}};
    // A refused call must leave the node Started, which also lets the next case begin from the
    // same state.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(node), STATUS_INVALID_DEVICE_REQUEST);
        EXPECT_EQ(pnpNodeState(node), NodeState::Started);
    }
    ASSERT_EQ(pnpQueryStop(node), STATUS_SUCCESS);
    EXPECT_EQ(pnpQueryRemove(node), STATUS_INVALID_DEVICE_REQUEST); // while a stop is pending
    // The record was last emptied before the loop, so finding the one stop query here proves that
    // none of the refused calls sent a request.
    EXPECT_EQ(recorder().take(), pnp({IRP_MN_QUERY_STOP_DEVICE}));
    ASSERT_EQ(pnpCancelStop(node), STATUS_SUCCESS);
    pnpSurpriseRemoval(node);
    // The removal is finished on the manager's side, so wait for it before looking at the node or
    // the record.
    pnpWaitIdle();
    EXPECT_EQ(pnpQueryStop(node), STATUS_INVALID_DEVICE_REQUEST); // removed
    EXPECT_EQ(recorder().take(),
              pnp({IRP_MN_CANCEL_STOP_DEVICE, IRP_MN_SURPRISE_REMOVAL, IRP_MN_REMOVE_DEVICE}));
}

TEST_F(PnpManager, ARefusedQueryIsCancelledAtOnce) {
    DeviceNodeRef node = startStack();
    recorder().take();
    // The fields are, in order, the status to refuse with, the minor code to refuse, and the
    // answer to power queries, here left at success.
    recorder().behaviour = {STATUS_UNSUCCESSFUL, IRP_MN_QUERY_STOP_DEVICE, STATUS_SUCCESS};
    EXPECT_EQ(pnpRebalance(node), STATUS_UNSUCCESSFUL);
    // The device that refused still gets the cancel, and no stop or start follows. The node is
    // back in Started, as checked below for both kinds of query.
    EXPECT_EQ(recorder().take(), pnp({IRP_MN_QUERY_STOP_DEVICE, IRP_MN_CANCEL_STOP_DEVICE}));
    recorder().behaviour = {STATUS_UNSUCCESSFUL, IRP_MN_QUERY_REMOVE_DEVICE, STATUS_SUCCESS};
    EXPECT_EQ(pnpQueryRemove(node), STATUS_UNSUCCESSFUL);
    EXPECT_EQ(recorder().take(), pnp({IRP_MN_QUERY_REMOVE_DEVICE, IRP_MN_CANCEL_REMOVE_DEVICE}));
    EXPECT_EQ(pnpNodeState(node), NodeState::Started);
    recorder().behaviour = {};
    // With nothing refused, a rebalance runs the whole cycle on the same node: query, stop, start,
    // and then the capabilities again, just as after the first start.
    EXPECT_EQ(pnpRebalance(node), STATUS_SUCCESS);
    EXPECT_EQ(recorder().take(), pnp({IRP_MN_QUERY_STOP_DEVICE, IRP_MN_STOP_DEVICE, IRP_MN_START_DEVICE,
                                      IRP_MN_QUERY_CAPABILITIES}));
    // Remove the stack before leaving: the sleep test expects an exact list of requests from its
    // own two stacks, and one left behind would add to it.
    pnpSurpriseRemoval(node);
    pnpWaitIdle();
}

TEST_F(PnpManager, AFailedStartIsRemoved) {
    recorder().behaviour = {STATUS_INSUFFICIENT_RESOURCES, IRP_MN_START_DEVICE, STATUS_SUCCESS};
    DeviceNodeRef node;
    EXPECT_EQ(pnpAddAndStart(functionDriver(), makePhysicalDevice(), 0, nullptr, &node),
              STATUS_INSUFFICIENT_RESOURCES);
    EXPECT_FALSE(node);
    // The driver had already attached its device when the start failed, so the manager sends a
    // remove to let it clean up. The driver's empty device list below confirms that the device was
    // deleted.
    EXPECT_EQ(recorder().take(), pnp({IRP_MN_START_DEVICE, IRP_MN_REMOVE_DEVICE}));
    EXPECT_EQ(functionDriver()->DeviceObject, nullptr);
}

// An open file vetoes an orderly removal; a surprise removal waits for the file to close.
TEST_F(PnpManager, OpenFilesHoldRemovalBack) {
    DeviceNodeRef node = startStack();
    KernelFile* file = nullptr;
    ASSERT_EQ(ioOpenFile(pnpPhysicalDevice(node), u"", &file), STATUS_SUCCESS);
    recorder().take();
    // The manager refuses by itself while a file is open: the driver is not asked, so the record
    // stays empty.
    EXPECT_EQ(pnpQueryRemove(node), STATUS_ACCESS_DENIED);
    EXPECT_TRUE(recorder().take().empty());
    pnpSurpriseRemoval(node);
    pnpWaitIdle();
    // The driver has been told that the hardware is gone, but the final remove is held back while
    // the file is open.
    EXPECT_EQ(pnpNodeState(node), NodeState::SurpriseRemoved);
    EXPECT_EQ(recorder().take(), pnp({IRP_MN_SURPRISE_REMOVAL}));
    // Closing the last file releases the held removal, so the remove request must come after the
    // cleanup and close of that file.
    ioCloseFile(file);
    pnpWaitIdle();
    EXPECT_EQ(pnpNodeState(node), NodeState::Removed);
    EXPECT_EQ(
        recorder().take(),
        (std::vector<Seen>{{IRP_MJ_CLEANUP, 0}, {IRP_MJ_CLOSE, 0}, {IRP_MJ_PNP, IRP_MN_REMOVE_DEVICE}}));
}

TEST_F(PnpManager, SleepAsksEveryStackLastFirstAndARefusalKeepsTheSystemWorking) {
    DeviceNodeRef first = startStack();
    DeviceNodeRef second = startStack();
    // The records name the function device, which sits on top of the physical one, so the expected
    // steps need the top of each stack.
    DEVICE_OBJECT* top1 = IoGetAttachedDevice(pnpPhysicalDevice(first));
    DEVICE_OBJECT* top2 = IoGetAttachedDevice(pnpPhysicalDevice(second));
    recorder().take();
    using Step = std::pair<UCHAR, DEVICE_OBJECT*>;
    // Seen's comparison leaves the device out, so the records are turned into pairs to make the
    // order of the stacks count.
    auto steps = [] {
        std::vector<Step> out;
        for (auto& s : recorder().take())
            out.push_back({s.minor, s.device});
        return out;
    };

    recorder().behaviour.refusePowerQuery = STATUS_UNSUCCESSFUL;
    EXPECT_EQ(setSystemPowerState(PowerSystemSleeping3), STATUS_UNSUCCESSFUL);
    EXPECT_EQ(systemPowerState(), PowerSystemWorking);
    // The stack started last is asked first and refuses. The first stack is then not asked at all,
    // and no set-power request goes out.
    EXPECT_EQ(steps(), (std::vector<Step>{{IRP_MN_QUERY_POWER, top2}}));

    recorder().behaviour = {};
    EXPECT_EQ(setSystemPowerState(PowerSystemSleeping3), STATUS_SUCCESS);
    EXPECT_EQ(systemPowerState(), PowerSystemSleeping3);
    // All queries finish before the first set, so a late refusal could still stop the change with
    // no device powered down.
    EXPECT_EQ(steps(), (std::vector<Step>{{IRP_MN_QUERY_POWER, top2},
                                          {IRP_MN_QUERY_POWER, top1},
                                          {IRP_MN_SET_POWER, top2},
                                          {IRP_MN_SET_POWER, top1}}));
    EXPECT_EQ(setSystemPowerState(PowerSystemWorking), STATUS_SUCCESS);
    // Waking sends no query, and the order is reversed: the stack started first is powered first.
    EXPECT_EQ(steps(), (std::vector<Step>{{IRP_MN_SET_POWER, top1}, {IRP_MN_SET_POWER, top2}}));
    pnpSurpriseRemoval(first);
    pnpSurpriseRemoval(second);
    pnpWaitIdle();
}
