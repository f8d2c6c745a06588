/*
 * Checks two simulated devices by sending them the control requests a host would send and then
 * looking at the state they decoded. For the Tarvo device a small host-side helper packs commands
 * and register writes into words on two lines, framed by a select and a deselect, and repeats what
 * the device refuses; the tests then compare registers, the transaction list and the count of
 * malformed transactions. The Quillen device takes one request per setting, so its tests set
 * values, read them back and check ranges, clamping and refusals. Both devices can be told to fail
 * the next few requests.
 */
#include "sim/hardware/quillen_hardware.h"
#include "sim/hardware/tarvo_hardware.h"

#include <gtest/gtest.h>

#include <vector>

using namespace sim;

namespace {

// The host side of the Tarvo wire: each request is retried until it succeeds (at most 300 times).
class TarvoWire {
public:
    TarvoWire(TarvoHardware& hw, uint8_t unit) : m_hw(hw), m_unit(unit) {}

    // Sends the same setup and bytes again until the device accepts them, counting every try in
    // `requests`. The helpers below ignore the result, so a test notices a word that never got
    // through by the device's state.
    bool send(uint16_t value, std::vector<uint8_t> data) {
        ControlSetup setup{kRequestTypeClassInterfaceOut, kSetCur, value, uint16_t(m_unit << 8),
                           uint16_t(data.size())};
        for (int attempt = 0; attempt < 300; ++attempt) {
            ++requests;
            if (m_hw.handle(setup, data))
                return true;
        }
        return false;
    }
    void line(int l, uint16_t w) { send(uint16_t(0x0200 + l), {uint8_t(w), uint8_t(w >> 8)}); }
    void select(uint8_t level) { send(0x0100, {level}); }
    // Four words, alternating between the lines: the marker 0x70, filler, the number times 16,
    // filler. Command 3 therefore puts 0x30 into the third word. The comma operators fix the order
    // of the sends.
    void command(uint16_t c) { line(1, 0x70), line(2, 0xFFF), line(1, uint16_t(c * 16)), line(2, 0xFFF); }
    void dataByte(uint16_t x) { line(1, 0xF0), line(2, 0xFFF), line(1, 0xFFF), line(2, uint16_t(x * 16)); }
    void simple(uint16_t c) { select(1), command(c), select(0); }
    // Command 2 announces a register write, two data items give number and value, and command 0
    // ends it. The closing command must come before the deselect, or the device counts the
    // transaction as malformed.
    void registerWrite(uint8_t r, uint8_t v) {
        select(1), command(2), dataByte(r), dataByte(v), command(0), select(0);
    }
    // Framed like a register write but opened with command 3; bit registers are numbered from 224,
    // so register 1 travels as 225.
    void bitWrite(int r, uint8_t v) {
        select(1), command(3), dataByte(uint16_t(r + 224)), dataByte(v), command(0), select(0);
    }

    int requests = 0;

private:
    TarvoHardware& m_hw;
    uint8_t m_unit;
};

} // namespace

TEST(TarvoHardware, DecodesRegisterWritesBitRegistersAndSimpleCommands) {
    TarvoHardware hw(5);
    TarvoWire wire(hw, 5);
    wire.bitWrite(1, 0x02);
    wire.simple(13);
    wire.simple(9);
    wire.registerWrite(0xA5, 175);
    wire.registerWrite(0xA7, 0);
    wire.bitWrite(0, 0x88);
    wire.simple(12);
    EXPECT_EQ(hw.volume(1), 175);
    EXPECT_EQ(hw.reg(0xA7), 0);
    EXPECT_EQ(hw.reg(0xA4), 0);
    EXPECT_EQ(hw.bitRegister(0), 0x88);
    EXPECT_EQ(hw.bitRegister(1), 0x02);
    using T = TarvoHardware::Transaction;
    // The whole list is compared, so order matters and a stray or doubled transaction fails the
    // test too.
    const std::deque<T> expected{{T::Bits, 1, 0x02},       {T::Command, 13},       {T::Command, 9},
                                 {T::Register, 0xA5, 175}, {T::Register, 0xA7, 0}, {T::Bits, 0, 0x88},
                                 {T::Command, 12}};
    EXPECT_EQ(hw.transactions(), expected);
    EXPECT_EQ(hw.frequency(), 1);
    EXPECT_EQ(hw.autoFrequency(), 0);
    EXPECT_EQ(hw.professionalMode(), 1);
    wire.simple(10);
    wire.simple(11);
    EXPECT_EQ(hw.frequency(), 2);
    EXPECT_EQ(hw.professionalMode(), 0);
    EXPECT_EQ(hw.malformedTransactions(), 0);
    EXPECT_FALSE(hw.selected());
}

// Each request is repeated before the next one is sent, so all seven failures fall on the first
// select, which gets through at its eighth try.
TEST(TarvoHardware, RetriesSurviveInjectedFailuresWithoutDoubleEffects) {
    TarvoHardware hw(4);
    TarvoWire wire(hw, 4);
    hw.failures().failNext(7);
    wire.registerWrite(0xA4, 42);
    // 2 selects + 4 items of 4 words each, plus the 7 failed attempts.
    EXPECT_EQ(wire.requests, 18 + 7);
    EXPECT_EQ(hw.failures().remaining(), 0);
    EXPECT_EQ(hw.volume(0), 42);
    EXPECT_EQ(hw.malformedTransactions(), 0);
}

// The five direct requests are each wrong in one respect: unit, direction, line number, word
// length, select level. They are refused outright and leave the malformed count alone, which later
// reaches 3 from the broken transactions only.
TEST(TarvoHardware, RefusesForeignRequestsAndCountsBrokenTransactions) {
    TarvoHardware hw(4);
    std::vector<uint8_t> word{0x70, 0x00};
    std::vector<uint8_t> level{2};
    EXPECT_FALSE(hw.handle({kRequestTypeClassInterfaceOut, kSetCur, 0x0201, 0x0500, 2}, word)); // unit 5
    EXPECT_FALSE(hw.handle({kRequestTypeClassInterfaceIn, kGetCur, 0x0201, 0x0400, 2}, word));
    EXPECT_FALSE(hw.handle({kRequestTypeClassInterfaceOut, kSetCur, 0x0203, 0x0400, 2}, word));
    EXPECT_FALSE(hw.handle({kRequestTypeClassInterfaceOut, kSetCur, 0x0201, 0x0400, 1},
                           std::span<uint8_t>(word).first(1)));
    EXPECT_FALSE(hw.handle({kRequestTypeClassInterfaceOut, kSetCur, 0x0100, 0x0400, 1}, level));

    TarvoWire wire(hw, 4);
    wire.line(1, 0x70);                                                   // not selected: ignored
    wire.select(1), wire.command(2), wire.dataByte(0xA6), wire.select(0); // value and end missing
    // Complete framing, but 230 would be bit register 6, which the device does not accept.
    wire.select(1), wire.command(3), wire.dataByte(230), wire.dataByte(5), wire.command(0), wire.select(0);
    wire.select(1), wire.line(2, 0xFFF), wire.select(0); // a word on the wrong line
    EXPECT_EQ(hw.malformedTransactions(), 3);
    EXPECT_EQ(hw.reg(0xA6), 0);
    EXPECT_TRUE(hw.transactions().empty());
    EXPECT_EQ(hw.frequency(), -1);
    wire.registerWrite(0xA6, 7); // the chip recovers at the next select
    EXPECT_EQ(hw.reg(0xA6), 7);
}

namespace {

// The length field is taken from the buffer, so a test picks the request length by sizing `data`.
// A read writes its answer into the same vector.
bool quillen(QuillenHardware& hw, uint8_t type, uint8_t request, uint16_t value, uint8_t unit,
             std::vector<uint8_t>& data) {
    return hw.handle({type, request, value, uint16_t(unit << 8), uint16_t(data.size())}, data);
}

// Left then right, low byte first: -300 is 0xFED4 and gives D4 FE.
std::vector<uint8_t> pair(int16_t l, int16_t r) {
    return {uint8_t(l), uint8_t(uint16_t(l) >> 8), uint8_t(r), uint8_t(uint16_t(r) >> 8)};
}

} // namespace

TEST(QuillenHardware, RangesOfBothVolumeUnits) {
    QuillenHardware hw;
    struct {
        uint8_t request;
        uint8_t unit;
        int16_t expected;
    } cases[] = {
        {kGetMin, 8, -6144},  {kGetMax, 8, 3072}, {kGetRes, 8, 96},
        {kGetMin, 2, -15360}, {kGetMax, 2, 0},    {kGetRes, 2, 256},
    };
    for (const auto& c : cases) {
        // The 0xAA filler shows whether the device really wrote all four bytes, and further down
        // that a refused read wrote none.
        std::vector<uint8_t> data(4, 0xAA);
        ASSERT_TRUE(quillen(hw, kRequestTypeClassInterfaceIn, c.request, 0x02FF, c.unit, data));
        EXPECT_EQ(data, pair(c.expected, c.expected));
    }
    std::vector<uint8_t> data(4, 0xAA);
    EXPECT_FALSE(quillen(hw, kRequestTypeClassInterfaceIn, kGetMin, 0x02FF, 10, data)); // mute-only unit
    EXPECT_EQ(data, std::vector<uint8_t>(4, 0xAA));
}

// All sets come before the first read, so a control that overwrote another one's value would show
// up.
TEST(QuillenHardware, SetThenGetEveryControl) {
    QuillenHardware hw;
    std::vector<uint8_t> sel{3};
    ASSERT_TRUE(quillen(hw, kRequestTypeClassInterfaceOut, kSetCur, 0, 12, sel));
    for (uint8_t unit : {8, 10, 11, 2}) {
        std::vector<uint8_t> on{1};
        ASSERT_TRUE(quillen(hw, kRequestTypeClassInterfaceOut, kSetCur, 0x0100, unit, on));
    }
    auto in = pair(-300, 3072 + 500); // right above the maximum: clamped
    ASSERT_TRUE(quillen(hw, kRequestTypeClassInterfaceOut, kSetCur, 0x02FF, 8, in));
    auto out = pair(-20000, -256);
    ASSERT_TRUE(quillen(hw, kRequestTypeClassInterfaceOut, kSetCur, 0x02FF, 2, out));

    std::vector<uint8_t> b(1, 0xEE);
    ASSERT_TRUE(quillen(hw, kRequestTypeClassInterfaceIn, kGetCur, 0, 12, b));
    EXPECT_EQ(b[0], 3);
    ASSERT_TRUE(quillen(hw, kRequestTypeClassInterfaceIn, kGetCur, 0x0100, 11, b));
    EXPECT_EQ(b[0], 1);
    std::vector<uint8_t> v(4, 0xEE);
    ASSERT_TRUE(quillen(hw, kRequestTypeClassInterfaceIn, kGetCur, 0x02FF, 8, v));
    // -300 is not a whole number of 96 steps above -6144, yet it comes back as sent: values are
    // clamped to the range, not rounded to the resolution.
    EXPECT_EQ(v, pair(-300, 3072));
    ASSERT_TRUE(quillen(hw, kRequestTypeClassInterfaceIn, kGetCur, 0x02FF, 2, v));
    EXPECT_EQ(v, pair(-15360, -256));
}

TEST(QuillenHardware, RefusedSetsChangeNothing) {
    QuillenHardware hw;
    QuillenHardware::State before = hw.state();
    std::vector<uint8_t> zero{0}, four{4}, two{2}, shortPair(3, 0);
    EXPECT_FALSE(quillen(hw, kRequestTypeClassInterfaceOut, kSetCur, 0, 12, zero));
    EXPECT_FALSE(quillen(hw, kRequestTypeClassInterfaceOut, kSetCur, 0, 12, four));
    EXPECT_FALSE(quillen(hw, kRequestTypeClassInterfaceOut, kSetCur, 0x0100, 8, two));
    EXPECT_FALSE(quillen(hw, kRequestTypeClassInterfaceOut, kSetCur, 0x0100, 9, zero));
    EXPECT_FALSE(quillen(hw, kRequestTypeClassInterfaceOut, kSetCur, 0x02FF, 10, shortPair));
    EXPECT_FALSE(quillen(hw, kRequestTypeClassInterfaceOut, kSetCur, 0x02FF, 8, shortPair));
    // Armed only after the requests that are invalid in themselves, so the failure hits a valid
    // selector set. The same set succeeds right afterwards, which shows that only the injected
    // failure stopped it.
    hw.failures().failNext(1);
    std::vector<uint8_t> sel{2};
    EXPECT_FALSE(quillen(hw, kRequestTypeClassInterfaceOut, kSetCur, 0, 12, sel));
    EXPECT_EQ(hw.state(), before);
    EXPECT_TRUE(quillen(hw, kRequestTypeClassInterfaceOut, kSetCur, 0, 12, sel));
    EXPECT_EQ(hw.selector(), 2);
}
