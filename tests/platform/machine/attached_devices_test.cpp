/*
 * Attaches, changes, lists and detaches device records in a temporary machine and follows the
 * revision counter that rises with each successful change. Revisions are compared with the one
 * read at the start, so the counter may begin anywhere. Two further tests alter the database with
 * plain SQL first, to see that opening restores missing tables and that a failed attach leaves no
 * row.
 */
#include "platform/machine/attached_devices.h"
#include "platform/machine/database.h"
#include "platform/machine/machine.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// On an error the expectation has already failed the test; the -1 only avoids asking an error for
// its value.
std::int64_t revision(Machine& m) {
    auto r = attachedDevicesRevision(m);
    EXPECT_FALSE(r.isError());
    return r.isError() ? -1 : r.value();
}

} // namespace

TEST(AttachedDevices, EveryChangeRaisesTheRevisionAndNumbersAreNeverReused) {
    arcus_test::TempMachine temp;
    Machine& m = temp.machine();
    std::int64_t start = revision(m);
    // The length is given because the text starts with a zero byte and would otherwise be empty.
    // The accepted change below checks that all three bytes came back.
    auto a = attachDevice(m, "alpha", 5, std::string("\0\1\2", 3));
    auto b = attachDevice(m, "beta", 0, "");
    ASSERT_FALSE(a.isError() || b.isError());
    EXPECT_EQ(a.value().instance, 1u);
    EXPECT_EQ(b.value().instance, 2u);
    EXPECT_EQ(revision(m), start + 2);
    EXPECT_EQ(b.value().revision, start + 2);

    // A change that declines writes nothing; one that accepts stamps the row.
    auto unchanged = updateAttachedDevice(m, 1, [](AttachedDevice&) { return false; });
    ASSERT_FALSE(unchanged.isError());
    EXPECT_EQ(revision(m), start + 2);
    auto changed = updateAttachedDevice(m, 1, [](AttachedDevice& row) {
        EXPECT_EQ(row.state, std::string("\0\1\2", 3));
        row.state = "new";
        row.mode = 6;
        return true;
    });
    ASSERT_FALSE(changed.isError());
    EXPECT_EQ(changed.value().revision, start + 3);
    auto found = findAttachedDevice(m, 1, true);
    ASSERT_FALSE(found.isError());
    ASSERT_TRUE(found.value());
    EXPECT_EQ(found.value()->state, "new");
    EXPECT_EQ(found.value()->mode, 6);

    auto gone = detachDevice(m, 2);
    ASSERT_FALSE(gone.isError());
    EXPECT_TRUE(gone.value());
    EXPECT_EQ(revision(m), start + 4);
    // Detaching a missing device is a plain false and leaves the revision alone, while updating
    // one is an error.
    auto again = detachDevice(m, 2);
    ASSERT_FALSE(again.isError());
    EXPECT_FALSE(again.value());
    EXPECT_EQ(revision(m), start + 4);
    EXPECT_TRUE(updateAttachedDevice(m, 2, [](AttachedDevice&) { return true; }).isError());
    auto c = attachDevice(m, "gamma", 1, "");
    ASSERT_FALSE(c.isError());
    // Number 2 is free again by now, but the new device still gets 3.
    EXPECT_EQ(c.value().instance, 3u);
    auto list = listAttachedDevices(m, false);
    ASSERT_FALSE(list.isError());
    ASSERT_EQ(list.value().size(), 2u);
    EXPECT_EQ(list.value()[1].product, "gamma");
    // Device 1 has the state "new", so an empty one here shows that listing with false leaves
    // states out.
    EXPECT_TRUE(list.value()[0].state.empty());
}

TEST(AttachedDevices, AMachineMadeBeforeDevicesGetsTheirTablesWhenOpened) {
    arcus_test::TempMachine temp;
    ASSERT_FALSE(temp.machine()
                     .database()
                     .execute("DROP TABLE attached_devices; DROP TABLE device_revision")
                     .isError());
    auto reopened = Machine::open(temp.folder());
    ASSERT_FALSE(reopened.isError());
    auto list = listAttachedDevices(*reopened.value(), false);
    ASSERT_FALSE(list.isError());
    EXPECT_TRUE(list.value().empty());
    EXPECT_FALSE(attachDevice(*reopened.value(), "alpha", 5, "").isError());
}

TEST(AttachedDevices, AnAttachThatCannotRaiseTheRevisionLeavesNothingBehind) {
    arcus_test::TempMachine temp;
    Machine& m = temp.machine();
    // Without its revision row the machine cannot stamp the change; long texts live on the heap,
    // so a half-built row that is never destroyed shows as a leak.
    ASSERT_FALSE(m.database().execute("DELETE FROM device_revision").isError());
    auto attached = attachDevice(m, std::string(64, 'p'), 5, std::string(4096, 's'));
    EXPECT_TRUE(attached.isError());
    // The devices table itself is intact, so listing must succeed, and an empty result means the
    // row went together with the failed stamp.
    auto list = listAttachedDevices(m, false);
    ASSERT_FALSE(list.isError());
    EXPECT_TRUE(list.value().empty());
}
