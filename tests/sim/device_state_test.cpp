/*
 * Takes the state of a simulated device through saveState, serialiseState, deserialiseState and
 * loadState, and checks that a newly made device ends up with what the first one had. Refusal is
 * tested at two levels: bytes damaged after serialising, and impossible values that were
 * serialised properly. changedArcusState supplies the well-filled state for the general round trip
 * and for both refusal tests.
 */
#include "sim/kernel/device_state.h"
#include "sim/kernel/sim_device.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace sim;

namespace {

// Both lookups are dereferenced unchecked, so the product and mode must exist in the catalogue.
std::unique_ptr<SimDevice> plug(const char* product, int mode) {
    const Product* p = findProduct(product);
    return std::make_unique<SimDevice>(*p, *findPersonality(*p, mode));
}

// A device with something changed in every part of its state.
DeviceState changedArcusState() {
    auto d = plug("arcus12", 4);
    uint8_t word[2] = {0x03, 0x04};
    // Writes EEPROM word 1, low byte first: 0x03, 0x04 reads back as 0x0403.
    EXPECT_TRUE(d->flash().vendorOut(flash::kProgramRequest, flash::kEepromGuardWord, 1, word));
    // The current EEPROM is handed back in, so the new firmware image doesn't undo the word just
    // written.
    d->flash().restore(makeFirmwareImage({0x0200, u"NEXT"}, 9), d->flash().eeprom());
    uint8_t staged[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Eight bytes staged from 0x108 end at 0x10F, which is where the round trip looks for the
    // value 8.
    EXPECT_TRUE(d->flash().vendorOut(flash::kLoadRequest, flash::kFlashGuardWord, 0x108, staged));
    // From here on the changes go into the saved copy and not into d, so a device gets them only
    // through loadState.
    DeviceState s = d->saveState();
    s.flashHolder = {4242, 77, 123456789012ull};
    s.properties.outputVolume[3] = 17;
    s.properties.monitorRouting = {2, 2};
    s.mixer.output.units[2].channel[1].value = -12;
    return s;
}

} // namespace

TEST(DeviceState, RoundTripRestoresEveryPart) {
    DeviceState s = changedArcusState();
    auto blob = serialiseState(s);
    auto back = deserialiseState(blob);
    ASSERT_FALSE(back.isError()) << back.error().message();
    auto d = plug("arcus12", 4);
    d->loadState(back.value());
    DeviceState loaded = d->saveState();
    EXPECT_EQ(loaded.product, "arcus12");
    EXPECT_EQ(loaded.mode, 4);
    EXPECT_EQ(loaded.flash, s.flash);
    // A literal beside the comparison with s: had the staging been lost before the save, both
    // sides would still match each other.
    EXPECT_EQ(loaded.staging[0x10F], 8);
    EXPECT_EQ(loaded.staging, s.staging);
    EXPECT_EQ(loaded.flashHolder, s.flashHolder);
    EXPECT_EQ(loaded.eeprom[1], 0x0403);
    EXPECT_EQ(loaded.properties, s.properties);
    // Compares raw bytes, any padding included, so the mixer has to come back bit for bit.
    EXPECT_EQ(std::memcmp(&loaded.mixer, &s.mixer, sizeof s.mixer), 0);
    EXPECT_EQ(d->flash().firmwareVersion()->version, 0x0200);
}

TEST(DeviceState, FamilyMixerStateRoundTrips) {
    auto d = plug("quillen", 0);
    QuillenHardware::State q;
    q.selector = 2;
    q.mutes = {1, 0, 1, 0};
    q.volumes = {-96, 96, -512, -256};
    d->quillen()->setState(q);
    auto back = deserialiseState(serialiseState(d->saveState()));
    ASSERT_FALSE(back.isError());
    // A separate device that never had q set, so finding q in it shows that the values travelled
    // through the blob.
    auto fresh = plug("quillen", 0);
    fresh->loadState(back.value());
    EXPECT_EQ(fresh->quillen()->state(), q);
}

TEST(DeviceState, DamagedBlobsAreRefusedWhole) {
    auto good = serialiseState(changedArcusState());
    // One way to spoil a blob. The offsets used below put the format version from byte 4, the
    // length from byte 8 and the payload from byte 12, with the checksum at the end.
    struct Damage {
        const char* what;
        void (*apply)(std::vector<uint8_t>&);
    } damages[] = {
        {"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
        {"magic", [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
        {"format version", [](std::vector<uint8_t>& b) { b[4] ^= 0x40; }},
        {"truncated", [](std::vector<uint8_t>& b) { b.pop_back(); }},
        {"trailing byte", [](std::vector<uint8_t>& b) { b.push_back(0); }},
        {"flipped payload bit", [](std::vector<uint8_t>& b) { b[12 + 5000] ^= 0x10; }},
        {"checksum", [](std::vector<uint8_t>& b) { b.back() ^= 1; }},
        {"length says less", [](std::vector<uint8_t>& b) { b[8] -= 1; }},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.what);
        auto bad = good;
        damage.apply(bad);
        EXPECT_TRUE(deserialiseState(bad).isError());
    }
    // The undamaged blob must still be accepted, otherwise the refusals above would prove nothing.
    EXPECT_FALSE(deserialiseState(good).isError());
}

TEST(DeviceState, TheBlockLayoutItsFailuresAndTheRequestLogRoundTrip) {
    auto d = plug("arcus12", 5);
    ASSERT_FALSE(d->setBlockLayout("restart").isError());
    ASSERT_FALSE(d->setBlockField("out.0.1", "-700").isError());
    d->setRestartRule(RestartRule::Never);
    d->failBlockReads(3);
    uint8_t block[sizeof(kzaudio::HardwareBlock)];
    uint32_t returned = 0;
    // The result is ignored: the request is there to use up one of the three failures, leaving the
    // 2 expected below, and to put an entry in the log.
    d->streamRequest(kzaudio::IOCTL_KZ_GET_HARDWARE_BLOCK, block, 0, sizeof block, returned);
    auto back = deserialiseState(serialiseState(d->saveState()));
    ASSERT_FALSE(back.isError()) << back.error().message();
    auto fresh = plug("arcus12", 5);
    fresh->loadState(back.value());
    EXPECT_EQ(fresh->blockLayout(), "restart");
    // The field name "out.0.1" given above means output unit 0, channel 1.
    EXPECT_EQ(fresh->hardwareBlock().output.units[0].channel[1].value, -700);
    DeviceState loaded = fresh->saveState();
    EXPECT_EQ(loaded.blockRestart, uint32_t(RestartRule::Never));
    EXPECT_EQ(loaded.blockReadFailures, 2u);
    EXPECT_EQ(loaded.requestLog, d->requestLog());
    EXPECT_EQ(loaded.requestLogNext, 2u);
}

TEST(DeviceState, WellFormedButImpossibleValuesAreRefused) {
    DeviceState base = changedArcusState();
    // One value that can't occur, set in an otherwise good state. Quillen and Tarvo fields are
    // refused too, although the base is an Arcus.
    struct Case {
        const char* what;
        void (*apply)(DeviceState&);
    } cases[] = {
        {"unknown product", [](DeviceState& s) { s.product = "arcus13"; }},
        {"mode the product lacks", [](DeviceState& s) { s.mode = 7; }},
        {"volume beyond 63 dB", [](DeviceState& s) { s.properties.outputVolume[0] = 64; }},
        {"selector 0", [](DeviceState& s) { s.quillen.selector = 0; }},
        {"unknown input signal", [](DeviceState& s) { s.inputSignal = 2; }},
        {"latency beyond two seconds", [](DeviceState& s) { s.latencyFrames = kMaxLatencyFrames + 1; }},
        {"unknown block layout", [](DeviceState& s) { s.blockLayout = "nosuch"; }},
        {"unknown restart rule", [](DeviceState& s) { s.blockRestart = 3; }},
        {"Tarvo frequency 3", [](DeviceState& s) { s.tarvoModes.frequency = 3; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceState s = base;
        c.apply(s);
        // serialiseState writes the bad value without complaint and with a matching checksum, so
        // the refusal has to come from the checks on the values. RoundTripRestoresEveryPart shows
        // that the unchanged base is accepted.
        EXPECT_TRUE(deserialiseState(serialiseState(s)).isError());
    }
}
