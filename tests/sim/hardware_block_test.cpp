// The hardware block as the simulated device serves it: test layouts, values changed on the
// device, reads set to fail, the restart byte of the answer, and the log of what was received.

#include "platform/base/winerror.h"
#include "platform/kzaudio/kzaudio.h"
#include "sim/arcus/block_fields.h"
#include "sim/kernel/sim_device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace sim;
using namespace kzaudio;
using platform::ERROR_SUCCESS;

namespace {

// Builds a device without the device tree. Product and mode must exist, since both lookups are
// dereferenced unchecked; a null layout keeps the one the device starts with. A layout that is
// refused fails the test but still returns the device.
std::unique_ptr<SimDevice> plug(const char* product, int mode, const char* layout = nullptr) {
    const Product* p = findProduct(product);
    auto d = std::make_unique<SimDevice>(*p, *findPersonality(*p, mode));
    if (layout) {
        EXPECT_FALSE(d->setBlockLayout(layout).isError()) << layout;
    }
    return d;
}

// Sentinel-filled: a read that fails must leave the caller's bytes alone.
std::optional<HardwareBlock> readBlock(SimDevice& d) {
    std::vector<uint8_t> buffer(sizeof(HardwareBlock), 0xA5);
    uint32_t returned = 0;
    // The input length is 0 because a read sends nothing; only the output length tells the device
    // how much room there is.
    if (d.streamRequest(IOCTL_KZ_GET_HARDWARE_BLOCK, buffer.data(), 0, uint32_t(buffer.size()), returned) !=
        ERROR_SUCCESS) {
        for (uint8_t b : buffer)
            EXPECT_EQ(b, 0xA5);
        return std::nullopt;
    }
    EXPECT_EQ(returned, sizeof(HardwareBlock));
    HardwareBlock block;
    std::memcpy(&block, buffer.data(), sizeof block);
    return block;
}

// The device's answer to the write.
HardwareBlock writeBlock(SimDevice& d, const HardwareBlock& block) {
    // One buffer serves as input and output, so the device's answer replaces the block that was
    // sent. Tests compare this answer, not a later read, to see what the device made of the
    // values.
    std::vector<uint8_t> buffer(sizeof block);
    std::memcpy(buffer.data(), &block, sizeof block);
    uint32_t returned = 0;
    EXPECT_EQ(d.streamRequest(IOCTL_KZ_SET_HARDWARE_BLOCK, buffer.data(), uint32_t(buffer.size()),
                              uint32_t(buffer.size()), returned),
              ERROR_SUCCESS);
    HardwareBlock answer;
    std::memcpy(&answer, buffer.data(), sizeof answer);
    return answer;
}

// Turns the records into their text form, so a test can compare number, kind and changes in one
// go.
std::vector<std::string> logLines(const SimDevice& d) {
    std::vector<std::string> lines;
    for (const auto& record : d.requestLog())
        lines.push_back(describe(record));
    return lines;
}

} // namespace

// Each layout is checked by its counts and by unit 0, which is enough to tell them apart. The unit
// counts may exceed what the block has room for: "overflow" reports 12 outputs and 9 inputs, and a
// reader must limit them itself.
TEST(HardwareBlock, LayoutsDescribeTheCasesThePageMustHandle) {
    struct Case {
        const char* layout;
        int32_t outUnits, outType, inUnits, inType, monUnits;
        int16_t outChannels, inChannels; // of unit 0
        int32_t syncSources;
        uint8_t monitoringRow;
    } cases[] = {
        {"columns6", 2, kMixerLayoutSideBySide, 3, kMixerLayoutSelector, 0, 2, 1, 0, 0},
        {"gang", 2, kMixerLayoutSideBySide, 1, kMixerLayoutSideBySide, 0, 2, 1, 3, 1},
        {"units", 3, kMixerLayoutSideBySide, 3, kMixerLayoutSelector, 1, 1, 2, 0, 0},
        {"overflow", 12, kMixerLayoutSideBySide, 9, kMixerLayoutSelector, 2, 12, 1, 20, 1},
        {"monitoronly", 0, 0, 0, 0, 0, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        auto d = plug("arcus12", 5, c.layout);
        auto b = readBlock(*d);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->output.unitCount, c.outUnits);
        EXPECT_EQ(b->output.layout, c.outType);
        EXPECT_EQ(b->input.unitCount, c.inUnits);
        EXPECT_EQ(b->input.layout, c.inType);
        EXPECT_EQ(b->monitor.unitCount, c.monUnits);
        EXPECT_EQ(b->output.units[0].channels, c.outChannels);
        EXPECT_EQ(b->input.units[0].channels, c.inChannels);
        EXPECT_EQ(b->syncSourceCount, c.syncSources);
        EXPECT_EQ(b->inputMonitoringPresent, c.monitoringRow);
        EXPECT_EQ(b->restartRequired, 0);
    }
    // Individual ranges are spot-checked in one layout, at the second channel of an output and at
    // the last input.
    auto columns = *readBlock(*plug("arcus12", 5, "columns6"));
    EXPECT_EQ(columns.output.units[0].channel[1].minimum, -6000);
    EXPECT_EQ(columns.output.units[0].channel[1].maximum, 0);
    EXPECT_EQ(columns.input.units[2].channel[0].maximum, 16);

    auto none = plug("arcus12", 5, "none");
    // With this layout the read itself fails, which is how a device without a mixer looks to the
    // caller; readBlock also checks that the buffer was left alone.
    EXPECT_FALSE(readBlock(*none));
    EXPECT_FALSE(none->hasMixer());
    auto quillen = plug("quillen", 0);
    EXPECT_TRUE(quillen->setBlockLayout("arcus").isError()); // only the interface has its own
    EXPECT_FALSE(quillen->setBlockLayout("columns6").isError());
    EXPECT_TRUE(readBlock(*quillen));
    EXPECT_TRUE(quillen->setBlockLayout("nosuch").isError());
}

// Shows which parts of a written block the device takes over. Values are brought into the unit's
// range, while names and limits belong to the device and come back unchanged.
TEST(HardwareBlock, WritesKeepValuesInsideOddRangesAndCountsInsideTheBlock) {
    auto d = plug("arcus12", 5, "ranges");
    HardwareBlock b = *readBlock(*d);
    // The limits stand in reverse order here, yet the device still treats them as -6000 to 0, so
    // -7000 ends at -6000.
    b.output.units[0].channel[0].value = -7000; // range written 0..-6000
    b.output.units[0].channel[1].value = 100;
    b.output.units[1].channel[0].value = 5; // zero range
    // The lowest 16-bit value passes through unchanged, so limiting it must not overflow.
    b.output.units[2].channel[0].value = INT16_MIN;
    std::strcpy(b.output.units[0].name, "Renamed");
    b.output.units[1].channel[0].maximum = 100;
    HardwareBlock answer = writeBlock(*d, b);
    EXPECT_EQ(answer.output.units[0].channel[0].value, -6000);
    EXPECT_EQ(answer.output.units[0].channel[1].value, 0);
    EXPECT_EQ(answer.output.units[1].channel[0].value, 0);
    EXPECT_EQ(answer.output.units[2].channel[0].value, INT16_MIN);
    EXPECT_STREQ(answer.output.units[0].name, "Reversed");
    EXPECT_EQ(answer.output.units[1].channel[0].maximum, 0);

    // Counts of 12 and 20, masks with no bit or two: applied within the room of 8, no further.
    auto o = plug("arcus12", 5, "overflow");
    HardwareBlock ob = *readBlock(*o);
    // The loop fills the array's whole room, not the reported count, so units the device should
    // skip get new values as well.
    for (auto& unit : ob.output.units) {
        unit.muteState = 1;
        for (auto& channel : unit.channel)
            channel.value = 3;
    }
    // Bit 7 is the highest bit of the mask and is kept as sent.
    ob.clockSourceMask = 0x80;
    ob.input.selectedUnitMask = 0x80;
    HardwareBlock oa = writeBlock(*o, ob);
    // The last unit and the last channel that fit are still applied, although the counts claim 12
    // of each.
    EXPECT_EQ(oa.output.units[7].muteState, 1);
    EXPECT_EQ(oa.output.units[0].channel[7].value, 3);
    EXPECT_EQ(oa.output.units[1].channel[0].value, 8); // -7 channels: none shown, none changed
    EXPECT_EQ(oa.clockSourceMask, 0x80);
    EXPECT_EQ(oa.input.selectedUnitMask, 0x80);
}

// A layout either asks for a restart on every write, only when the clock source changes, or not at
// all.
TEST(HardwareBlock, TheAnswerCarriesTheRestartByteByTheLayoutsRule) {
    struct Case {
        const char* layout;
        bool clockChange;
        uint8_t restart;
    } cases[] = {{"restart", false, 1},
                 {"arcus", false, 0},
                 {"arcus", true, 1},
                 {"gang", true, 1},
                 {"monitoronly", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + (c.clockChange ? " with a new clock" : ""));
        auto d = plug("arcus12", 5, c.layout);
        HardwareBlock b = *readBlock(*d);
        if (c.clockChange)
            b.clockSourceMask = 0x02;
        // The byte is sent as 0, so a 1 in the answer can only come from the device.
        b.restartRequired = 0;
        EXPECT_EQ(writeBlock(*d, b).restartRequired, c.restart);
        EXPECT_EQ(readBlock(*d)->restartRequired, 0); // only the answer says it
    }
    auto d = plug("arcus12", 5, "restart");
    // The rule set on the device wins over the one its layout brings along.
    d->setRestartRule(RestartRule::Never);
    EXPECT_EQ(writeBlock(*d, *readBlock(*d)).restartRequired, 0);
}

// Fields are named by kind, side, unit and channel, so "out.0.1" is output unit 0, channel 1. Some
// values are stored in another form: selecting input 2 sets the mask to 1 << 2 = 0x04, and gang
// "off" sets gangOff to 1.
TEST(HardwareBlock, ValuesChangedOnTheDeviceShowInTheNextRead) {
    auto d = plug("arcus12", 5, "columns6");
    struct Set {
        const char* field;
        const char* value;
    } sets[] = {{"out.0.1", "-1200"}, {"mute.in.2", "1"}, {"gang.out.1", "off"},
                {"select.in", "2"},   {"monitor", "on"},  {"asio", "on"}};
    for (const Set& s : sets)
        EXPECT_FALSE(d->setBlockField(s.field, s.value).isError()) << s.field;
    HardwareBlock b = *readBlock(*d);
    EXPECT_EQ(b.output.units[0].channel[1].value, -1200);
    EXPECT_EQ(b.input.units[2].muteState, 1);
    EXPECT_EQ(b.output.units[1].gangOff, 1);
    EXPECT_EQ(b.input.selectedUnitMask, 0x04);
    EXPECT_EQ(b.inputMonitoringOn, 1);
    EXPECT_EQ(b.inputMonitoringAsioControlled, 1);
    EXPECT_STREQ(b.input.units[2].name, "Instrument");

    // Bad input: a clear error and the block as it was.
    const Set bad[] = {{"out.2.0", "0"},     {"out.0.2", "0"}, {"in.0.0", "40000"},  {"out.0.0", "12x"},
                       {"mute.side.0", "1"}, {"sync", "0"},    {"monitor", "maybe"}, {"select.in", "3"},
                       {"volume", "1"},      {"out.0", "1"}};
    for (const Set& s : bad) {
        auto result = d->setBlockField(s.field, s.value);
        EXPECT_TRUE(result.isError()) << s.field << "=" << s.value;
    }
    HardwareBlock after = *readBlock(*d);
    // Comparing the raw bytes covers every field, including those no test names.
    EXPECT_EQ(std::memcmp(&b, &after, sizeof b), 0);
    EXPECT_TRUE(plug("quillen", 0)->setBlockField("sync", "0").isError());
}

TEST(HardwareBlock, FailedReadsAndWritesAreLoggedInOrder) {
    auto d = plug("arcus12", 5, "restart");
    // The failures are used up one per read, so the third read succeeds and can serve as the base
    // for the write.
    d->failBlockReads(2);
    EXPECT_FALSE(readBlock(*d));
    EXPECT_FALSE(readBlock(*d));
    HardwareBlock b = *readBlock(*d);
    b.output.units[0].channel[1].value = -600;
    b.output.units[0].muteState = 1;
    // Names have no text form of their own in the log, so the changed characters are counted as
    // "other bytes".
    std::strcpy(b.output.units[0].name, "Other");
    writeBlock(*d, b);
    const std::vector<std::string> expected = {
        "1 block read failed", "2 block read failed", "3 block read",
        "4 block write out.0.1=-600 mute.out.0=1 +5 other bytes restart"};
    EXPECT_EQ(logLines(*d), expected);
    // Clearing drops the records but not the numbering, so the next one is 5.
    d->clearRequestLog();
    readBlock(*d);
    EXPECT_EQ(logLines(*d), std::vector<std::string>{"5 block read"});
}

// Each case changes a fresh copy of the same block, so one case cannot affect the next. Known
// fields are listed by name and value; differences in the rest are only counted, in bytes.
TEST(HardwareBlock, ChangesNameTheFieldsAWriteTouched) {
    HardwareBlock before = *readBlock(*plug("arcus12", 5, "gang"));
    struct Case {
        void (*change)(HardwareBlock&);
        const char* expected;
    } cases[] = {
        {[](HardwareBlock&) {}, "no change"},
        {[](HardwareBlock& b) { b.output.units[1].channel[2].value = 16; }, "out.1.2=16"},
        {[](HardwareBlock& b) { b.output.units[0].gangOff = 1; }, "gang.out.0=off"},
        {[](HardwareBlock& b) { b.clockSourceMask = 0x04; }, "sync=2"},
        {[](HardwareBlock& b) { b.clockSourceMask = 0x05; }, "sync=-1 +1 other bytes"},
        {[](HardwareBlock& b) { b.inputMonitoringAsioControlled = 1, b.restartRequired = 1; },
         "asio=on restart=1"},
        {[](HardwareBlock& b) { b.syncSourceCount = 2; }, "+1 other bytes"},
    };
    for (const Case& c : cases) {
        HardwareBlock written = before;
        c.change(written);
        EXPECT_EQ(blockChanges(before, written), c.expected);
    }
}

TEST(HardwareBlock, TheRequestLogKeepsTheNewestRecordsAndNumbersOn) {
    auto d = plug("quillen", 0);
    // The setup comes first and the one answer byte directly after it, in the same buffer for both
    // directions, so the same bytes can be sent again on each pass.
    std::vector<uint8_t> get(sizeof(ControlRequest) + 1);
    ControlRequest setup{kRequestDeviceToHost | kRequestTypeClass | kRequestRecipientInterface, 0x81, 0x0100,
                         0x0800, 1};
    std::memcpy(get.data(), &setup, sizeof setup);
    uint32_t returned = 0;
    for (size_t i = 0; i < RequestLog::kLimit + 5; ++i)
        ASSERT_EQ(d->controlRequest(IOCTL_KZ_CONTROL_REQUEST, get.data(), uint32_t(get.size()),
                                    uint32_t(get.size()), returned),
                  ERROR_SUCCESS);
    auto log = d->requestLog();
    ASSERT_EQ(log.size(), RequestLog::kLimit);
    // With five requests more than the log holds, records 1 to 5 are gone and the oldest left is
    // 6.
    EXPECT_EQ(log.front().sequence, 6u);
    EXPECT_EQ(log.back().sequence, RequestLog::kLimit + 5);
    EXPECT_EQ(describe(log.back()), std::to_string(RequestLog::kLimit + 5) +
                                        " GET_CUR type=0xa1 value=0x0100 index=0x0800 length=1 answer=00");
}
