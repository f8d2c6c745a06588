// The Tarvo and Quillen mixers against the simulated family hardware.

#include "asio/kzquillenmixer.h"
#include "asio/kztarvomixer.h"
#include "tests/asio/kzdevicefixture.h"

#include <deque>
#include <map>
#include <vector>

namespace {

using Values = std::map<std::string, uint32_t>;

// Gives the tests access to the mixers' registry blocks, which are subkeys of the settings key. A
// block has to be stored before the device is identified, since the mixer loads it then; what the
// mixer saves can be read once device.reset() has returned.
class Mixers : public DeviceFixture {
protected:
    // A failed ASSERT_TRUE leaves this helper only, and the calling test goes on with the block
    // partly written.
    void store(const char* block, const Values& values) {
        auto key = settings.subKey(block);
        for (const auto& [name, value] : values)
            ASSERT_TRUE(key->writeDword(name.c_str(), value));
    }
    uint32_t stored(const char* block, const char* name) {
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failed read is
        // recorded and the test goes on with this number, which matches none of the expected ones.
        uint32_t value = 0xDEADBEEF;
        EXPECT_TRUE(settings.subKey(block)->readDword(name, &value)) << name;
        return value;
    }
};

// --- Tarvo ---

TEST_F(Mixers, TarvoSendsItsWholePresetWhenMade) {
    plugAndIdentify("tarvo5");
    sim::TarvoHardware& hw = *sim()->tarvo();
    EXPECT_EQ(hw.unit(), 5);
    EXPECT_EQ(hw.malformedTransactions(), 0);
    EXPECT_FALSE(hw.selected());
    for (int ch = 0; ch < 4; ++ch)
        EXPECT_EQ(hw.volume(ch), 127);
    EXPECT_EQ(hw.frequency(), 1);
    EXPECT_EQ(hw.autoFrequency(), 1);
    EXPECT_EQ(hw.professionalMode(), 0);
    EXPECT_EQ(hw.bitRegister(0), 0x40 | 0x04); // analog and digital mix 2 on
    // 0x02 holds the hardware, 0x01 is InputSrcA 0 and 0x04 is InputSrcD 0; ClockSrc 0 adds no
    // bit.
    EXPECT_EQ(hw.bitRegister(1), 0x02 | 0x01 | 0x04);
    KzTarvoMixer& mixer = *device->tarvoMixer();
    // The mixer's own copy of each bit register has to agree with the hardware, as updates of
    // single bits build on the earlier state.
    EXPECT_EQ(mixer.shadowRegister(0), 0x44u);
    EXPECT_EQ(mixer.shadowRegister(1), 0x07u);
}

TEST_F(Mixers, TarvoSendsThePresetInItsOrder) {
    plugAndIdentify("tarvo4");
    using T = sim::TarvoHardware::Transaction;
    // Each Bits entry carries the whole register as it stands after the step, not just the changed
    // bit. Register 0 therefore stays 0x00 until analog mix 2 adds 0x40 and digital mix 2 adds
    // 0x04, and register 1 grows from 0x02 to 0x03 to 0x07. Steps that change nothing, such as
    // Outmix 0, are sent all the same.
    const std::deque<T> expected = {
        {T::Bits, 1, 0x02},       // take the hardware
        {T::Command, 14},         // AutoFreq 1
        {T::Command, 9},          // Freq 1
        {T::Register, 0xA4, 127}, // volumes 0-3
        {T::Register, 0xA5, 127}, {T::Register, 0xA6, 127}, {T::Register, 0xA7, 127},
        {T::Bits, 0, 0x00},                                                     // analog mix 0-2
        {T::Bits, 0, 0x00},       {T::Bits, 0, 0x40},       {T::Bits, 0, 0x40}, // digital mix 0-2
        {T::Bits, 0, 0x40},       {T::Bits, 0, 0x44},       {T::Bits, 0, 0x44}, // Outmix
        {T::Command, 11},                                                       // ProfessionalMode off
        {T::Bits, 1, 0x02},                                                     // ClockSrc 0
        {T::Bits, 1, 0x03},                                                     // InputSrcA 0
        {T::Bits, 1, 0x07},                                                     // InputSrcD 0
    };
    EXPECT_EQ(sim()->tarvo()->transactions(), expected);
}

TEST_F(Mixers, TarvoPresetValuesOutOfRangeLoadAsDefaults) {
    // The accepted volumes are not one unbroken range: 128 and 200 fall back to 127, while 175
    // between them is kept. Of 0x133 only the low byte counts, which gives 51.
    store("TarvoSettings", {{"Volume0", 200},
                            {"Volume1", 175},
                            {"Volume2", 128},
                            {"Volume3", 0x133},
                            {"Freq", 5},
                            {"AutoFreq", 0},
                            {"AnalogMx0", 7},
                            {"Outmix", 1},
                            {"ProfessionalMode", 1},
                            {"GangMode", 0},
                            {"ClockSrc", 1}});
    plugAndIdentify("tarvo4");
    const TarvoPreset& p = device->tarvoMixer()->preset();
    EXPECT_EQ(p.volume[0], 127);
    EXPECT_EQ(p.volume[1], 175);
    EXPECT_EQ(p.volume[2], 127);
    EXPECT_EQ(p.volume[3], 0x33); // the low byte
    EXPECT_EQ(p.freq, 1u);
    EXPECT_EQ(p.autoFreq, 0u);
    // The stored 7 loads as 1, which sets bit 0x10 below; with nothing stored, that bit stays
    // clear.
    EXPECT_EQ(p.analogMx[0], 1u);
    EXPECT_FALSE(p.gangMode);
    EXPECT_TRUE(p.professionalMode);
    sim::TarvoHardware& hw = *sim()->tarvo();
    EXPECT_EQ(hw.volume(0), 127);
    EXPECT_EQ(hw.volume(1), 175);
    EXPECT_EQ(hw.frequency(), 1);
    EXPECT_EQ(hw.autoFrequency(), 0);
    EXPECT_EQ(hw.professionalMode(), 1);
    // 0x10 comes from AnalogMx0 and 0x88 from Outmix 1; 0x40 and 0x04 are the defaults of analog
    // and digital mix 2, which were not stored.
    EXPECT_EQ(hw.bitRegister(0), 0x10 | 0x40 | 0x04 | 0x88);
    // ClockSrc 1 sets both bits of 0xA0; the mask leaves the other bits of the register out of
    // this check.
    EXPECT_EQ(hw.bitRegister(1) & 0xA0, 0xA0);
}

TEST_F(Mixers, TarvoBitUpdatesChangeOnlyTheirMask) {
    plugAndIdentify("tarvo4");
    KzTarvoMixer& mixer = *device->tarvoMixer();
    sim::TarvoHardware& hw = *sim()->tarvo();
    struct Step {
        int control, sub;
        // A pointer to member lets one table drive different fields of the preset.
        uint32_t TarvoPreset::*field;
        uint32_t value;
        int reg;
        uint8_t expected;
    } steps[] = {
        {KzTarvoMixer::InputSrcA, 0, &TarvoPreset::inputSrcA, 1, 1, 0x02 | 0x10 | 0x04},
        {KzTarvoMixer::InputSrcD, 0, &TarvoPreset::inputSrcD, 1, 1, 0x02 | 0x10 | 0x08},
        {KzTarvoMixer::ClockSrc, 0, &TarvoPreset::clockSrc, 1, 1, 0x02 | 0x10 | 0x08 | 0xA0},
        {KzTarvoMixer::InputSrcA, 0, &TarvoPreset::inputSrcA, 0, 1, 0x02 | 0x01 | 0x08 | 0xA0},
        {KzTarvoMixer::Outmix, 0, &TarvoPreset::outmix, 1, 0, 0x44 | 0x88},
    };
    // The steps build on each other and must keep their order. Register 1 starts at 0x07;
    // InputSrcA 1 swaps 0x01 for 0x10 (0x16), InputSrcD 1 swaps 0x04 for 0x08 (0x1A), ClockSrc 1
    // adds 0xA0 (0xBA), and InputSrcA 0 swaps back to 0x01 (0xAB).
    for (const Step& s : steps) {
        // applyControl takes the value from the preset, so the field has to be set first.
        mixer.preset().*s.field = s.value;
        mixer.applyControl(s.control, s.sub);
        EXPECT_EQ(hw.bitRegister(s.reg), s.expected) << "control " << s.control << " = " << s.value;
        EXPECT_EQ(mixer.shadowRegister(s.reg), s.expected);
    }
    mixer.preset().digitalMx[1] = 1;
    mixer.applyControl(KzTarvoMixer::DigitalMix, 1);
    EXPECT_EQ(hw.bitRegister(0), 0x44 | 0x88 | 0x02);
    // Switching a mix off clears its own bit, here 0x40, and leaves the rest.
    mixer.preset().analogMx[2] = 0;
    mixer.applyControl(KzTarvoMixer::AnalogMix, 2);
    EXPECT_EQ(hw.bitRegister(0), 0x04 | 0x88 | 0x02);
    size_t commands = hw.transactions().size();
    mixer.applyControl(10); // no such control
    // Volumes have the channels 0 to 3, so 4 is ignored just like the unknown control.
    mixer.applyControl(KzTarvoMixer::Volume, 4);
    EXPECT_EQ(hw.transactions().size(), commands);
    EXPECT_EQ(hw.malformedTransactions(), 0);
}

TEST_F(Mixers, TarvoRetriesEachRequestUpTo300Times) {
    plugAndIdentify("tarvo4");
    KzTarvoMixer& mixer = *device->tarvoMixer();
    sim::TarvoHardware& hw = *sim()->tarvo();
    mixer.preset().volume[2] = 99;
    // The first request fails 299 times and succeeds on its 300th and last try.
    hw.failures().failNext(299);
    mixer.applyControl(KzTarvoMixer::Volume, 2);
    EXPECT_EQ(hw.volume(2), 99);
    EXPECT_EQ(hw.malformedTransactions(), 0);
    EXPECT_EQ(hw.failures().remaining(), 0);

    // The 300th failure gives up on that one request only: the select level never rises, so the
    // hardware ignores the line words that follow, and the next command goes through intact.
    hw.failures().failNext(300);
    mixer.preset().volume[2] = 12;
    mixer.applyControl(KzTarvoMixer::Volume, 2);
    EXPECT_EQ(hw.volume(2), 99);
    // The preset still holds 12 although the hardware stayed at 99, so applying the control again
    // is enough to send it.
    mixer.applyControl(KzTarvoMixer::Volume, 2);
    EXPECT_EQ(hw.volume(2), 12);
}

TEST_F(Mixers, TarvoSavesItsPresetAndLetsGoWhenTheDeviceGoes) {
    plugAndIdentify("tarvo4");
    device->tarvoMixer()->preset().volume[3] = 50;
    device->tarvoMixer()->preset().professionalMode = true;
    device->tarvoMixer()->preset().freq = 9; // saved validated
    // Fetched before the reset, because the registers are read after the device is gone.
    auto hardware = sim();
    // Destroying the device makes its mixer save the preset. GangMode and DigitalMx2, which were
    // never stored or changed, are written with their default of 1.
    device.reset();
    EXPECT_EQ(stored("TarvoSettings", "Volume3"), 50u);
    EXPECT_EQ(stored("TarvoSettings", "ProfessionalMode"), 1u);
    EXPECT_EQ(stored("TarvoSettings", "GangMode"), 1u);
    EXPECT_EQ(stored("TarvoSettings", "Freq"), 1u);
    EXPECT_EQ(stored("TarvoSettings", "DigitalMx2"), 1u);
    // This is the bit the mixer set first to take the hardware.
    EXPECT_EQ(hardware->tarvo()->bitRegister(1) & 0x02, 0);
}

// --- Quillen ---

const Values kQuillenBlock = {{"InputSelector", 3},
                              {"VolInL", uint32_t(-512)},
                              {"VolInR", 256},
                              {"MuteIn_1", 1},
                              {"MuteIn_2", 0},
                              {"MuteIn_3", 1},
                              {"VolOutL", uint32_t(-2560)},
                              {"VolOutR", uint32_t(-5120)},
                              {"MuteOut", 1},
                              {"GangMode", 0}};

// Differs from kQuillenBlock in the selector and in every mute and volume, so a test can tell
// whether a value came from the device or the registry. The mutes are those of inputs 1 to 3, then
// the output; the volumes are input left and right, then output left and right.
sim::QuillenHardware::State deviceState() {
    sim::QuillenHardware::State s;
    s.selector = 2;
    s.mutes = {0, 1, 0, 0};
    s.volumes = {-1024, -768, -256, -512};
    return s;
}

TEST_F(Mixers, QuillenSendsACompleteStoredStateAndReadsTheRanges) {
    store("QuillenSettings", kQuillenBlock);
    // Plugging and identifying are separate here, so that the device has a state of its own before
    // the mixer is made.
    plug("quillen_c1");
    sim()->quillen()->setState(deviceState());
    ASSERT_TRUE(device->identify(settings));
    sim::QuillenHardware::State s = sim()->quillen()->state();
    EXPECT_EQ(s.selector, 3);
    EXPECT_EQ(s.mutes, (std::array<uint8_t, 4>{1, 0, 1, 1}));
    EXPECT_EQ(s.volumes, (std::array<int16_t, 4>{-512, 256, -2560, -5120}));
    KzQuillenMixer& mixer = *device->quillenMixer();
    EXPECT_EQ(mixer.gangMode(), 0u);
    const auto in = sim::QuillenHardware::kInputRange, out = sim::QuillenHardware::kOutputRange;
    // Both sides are expected to report the same range, as the hardware has one for the input and
    // one for the output.
    for (auto side : {KzQuillenMixer::Left, KzQuillenMixer::Right}) {
        KzQuillenMixer::Range r = mixer.range(false, side);
        EXPECT_EQ(r.minimum, in.minimum);
        EXPECT_EQ(r.maximum, in.maximum);
        EXPECT_EQ(r.resolution, in.resolution);
        r = mixer.range(true, side);
        EXPECT_EQ(r.minimum, out.minimum);
        EXPECT_EQ(r.maximum, out.maximum);
        EXPECT_EQ(r.resolution, out.resolution);
    }
}

TEST_F(Mixers, QuillenSendsTheStoredStateThenReadsTheRangesInOrder) {
    store("QuillenSettings", kQuillenBlock);
    plug("quillen");
    // Drops what plugging in may have logged, so that the first entry belongs to identify().
    sim()->clearRequestLog();
    ASSERT_TRUE(device->identify(settings));
    struct Expected {
        uint8_t request;
        uint16_t value, index;
        std::vector<uint8_t> data; // what was sent
    };
    // The high byte of the index is the unit: 0x0C the selector, 0x08, 0x0A and 0x0B the input
    // mutes, 0x02 the output; 0x08 also holds the input volume. Volumes go out as left then right,
    // low byte first: -512 is 0xFE00 and is sent as 00 FE, 256 as 00 01. Requests 0x82, 0x83 and
    // 0x84 then read minimum, maximum and resolution.
    const Expected expected[] = {
        {0x01, 0x0000, 0x0C00, {3}},
        {0x01, 0x0100, 0x0800, {1}},
        {0x01, 0x0100, 0x0A00, {0}},
        {0x01, 0x0100, 0x0B00, {1}},
        {0x01, 0x0100, 0x0200, {1}},
        {0x01, 0x02FF, 0x0800, {0x00, 0xFE, 0x00, 0x01}},
        {0x01, 0x02FF, 0x0200, {0x00, 0xF6, 0x00, 0xEC}},
        {0x82, 0x02FF, 0x0800, {}},
        {0x83, 0x02FF, 0x0800, {}},
        {0x84, 0x02FF, 0x0800, {}},
        {0x82, 0x02FF, 0x0200, {}},
        {0x83, 0x02FF, 0x0200, {}},
        {0x84, 0x02FF, 0x0200, {}},
    };
    auto log = sim()->requestLog();
    // Has to stop the test on a mismatch, since the loop indexes expected by the log's length.
    ASSERT_EQ(log.size(), std::size(expected));
    for (size_t i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(sim::describe(log[i]));
        EXPECT_EQ(log[i].setup.request, expected[i].request);
        EXPECT_EQ(log[i].setup.value, expected[i].value);
        EXPECT_EQ(log[i].setup.index, expected[i].index);
        EXPECT_TRUE(log[i].served);
        // Only the sets have data to compare; for the reads the list is empty and the check is
        // skipped.
        if (!expected[i].data.empty()) {
            EXPECT_EQ(log[i].data, expected[i].data);
        }
    }
}

TEST_F(Mixers, QuillenWithoutMuteOutReadsTheDeviceAndKeepsEarlierValuesUntilItAnswers) {
    Values partial = kQuillenBlock;
    // One missing value makes the stored state incomplete, and then the device is read instead of
    // being sent the rest.
    partial.erase("MuteOut");
    store("QuillenSettings", partial);
    plug("quillen");
    sim()->quillen()->setState(deviceState());
    sim()->quillen()->failures().failNext(1); // the selector read goes unanswered
    ASSERT_TRUE(device->identify(settings));
    KzQuillenMixer& mixer = *device->quillenMixer();
    EXPECT_EQ(mixer.inputSelector(), 3); // from the registry: the device did not answer
    // The selector in use is 3, so this is the third mute: 0 on the device, 1 in the registry.
    EXPECT_EQ(mixer.inputMute(), 0u);    // input 3's mute from the device
    EXPECT_EQ(mixer.outputMute(), 0u);
    EXPECT_EQ(mixer.volume(false, KzQuillenMixer::Left), -1024);
    EXPECT_EQ(mixer.volume(true, KzQuillenMixer::Right), -512);
    EXPECT_EQ(sim()->quillen()->state(), deviceState()); // nothing was sent
}

// Volumes are the device's signed 16-bit values in 1/256 dB, as its ranges are; the registry keeps
// the 16 bits, so a stored value comes back as it was stored, whichever way its sign was written.
TEST_F(Mixers, QuillenVolumesAreSigned16BitAndKeepTheirStoredForm) {
    Values block = kQuillenBlock;
    // 32768 is 0x8000, which is -32768 as a signed 16-bit number.
    block["VolInL"] = 32768;            // the device's -32768
    block["VolInR"] = 0xFA00;           // -1536
    block["VolOutL"] = uint32_t(-2560); // the same kind of value written with its sign extended
    block["VolOutR"] = 5;
    store("QuillenSettings", block);
    plug("quillen");
    ASSERT_TRUE(device->identify(settings));
    // The device keeps each value inside its range.
    EXPECT_EQ(sim()->quillen()->state().volumes, (std::array<int16_t, 4>{-6144, -1536, -2560, 0}));
    KzQuillenMixer& mixer = *device->quillenMixer();
    // The mixer keeps the stored number and not the -6144 the device limited it to; otherwise
    // saving could not give back 32768.
    EXPECT_EQ(mixer.volume(false, KzQuillenMixer::Left), -32768);
    EXPECT_EQ(mixer.volume(false, KzQuillenMixer::Right), -1536); // -6 dB, inside the input range
    EXPECT_GE(mixer.volume(false, KzQuillenMixer::Right), mixer.range(false, KzQuillenMixer::Right).minimum);
    device.reset();
    EXPECT_EQ(stored("QuillenSettings", "VolInL"), 32768u);
    EXPECT_EQ(stored("QuillenSettings", "VolInR"), 0xFA00u);
    // Stored as 0xFFFFF600; only the low 16 bits are written back.
    EXPECT_EQ(stored("QuillenSettings", "VolOutL"), 0xF600u);
    EXPECT_EQ(stored("QuillenSettings", "VolOutR"), 5u);
}

TEST_F(Mixers, QuillenSelectorPicksTheMuteUnit) {
    plugAndIdentify("quillen");
    KzQuillenMixer& mixer = *device->quillenMixer();
    sim::QuillenHardware& hw = *sim()->quillen();
    // Indexed by selector minus one: input 1 is muted by unit 8, input 2 by unit 10 and input 3 by
    // unit 11.
    const uint8_t units[] = {8, 10, 11};
    for (int selector = 1; selector <= 3; ++selector) {
        mixer.setInputSelector(selector);
        EXPECT_EQ(hw.selector(), selector);
        mixer.setInputMute(1);
        EXPECT_EQ(mixer.inputMute(), 1u);
        for (uint8_t unit : units)
            EXPECT_EQ(hw.muted(unit), unit == units[selector - 1])
                << "selector " << selector << " unit " << int(unit);
        // Also needed for the next pass, which expects the units of the other inputs to be
        // unmuted.
        mixer.setInputMute(0);
        EXPECT_FALSE(hw.muted(units[selector - 1]));
    }
}

TEST_F(Mixers, QuillenSetsThatFailReadTheDeviceBack) {
    plugAndIdentify("quillen");
    KzQuillenMixer& mixer = *device->quillenMixer();
    sim::QuillenHardware& hw = *sim()->quillen();

    // Only the set fails; the read that follows is answered and brings back the unmuted state.
    hw.failures().failNext(1);
    mixer.setOutputMute(1);
    EXPECT_EQ(mixer.outputMute(), 0u);

    hw.failures().failNext(1);
    mixer.setVolume(false, KzQuillenMixer::Right, -300);
    // The device still holds 0, and the mixer shows that instead of the -300 that never arrived.
    EXPECT_EQ(mixer.volume(false, KzQuillenMixer::Right), 0);

    mixer.setVolume(true, KzQuillenMixer::Left, -2560);
    // Unit 2 is the output and channel 0 its left side.
    EXPECT_EQ(hw.volume(2, 0), -2560);
    EXPECT_EQ(mixer.volume(true, KzQuillenMixer::Left), -2560);

    mixer.setInputSelector(2);
    mixer.setInputSelector(7); // never sent: the device's selector stays
    EXPECT_EQ(mixer.inputSelector(), 2);
    mixer.setInputSelector(0);
    EXPECT_EQ(mixer.inputSelector(), 2);

    // The pending failure serves as a probe: a request sent by either of the next two calls would
    // use it up and leave 0 remaining.
    hw.failures().failNext(1);
    mixer.setOutputMute(0); // unchanged: nothing sent
    EXPECT_EQ(hw.failures().remaining(), 1);
    mixer.setGangMode(0); // not the device's business
    EXPECT_EQ(hw.failures().remaining(), 1);
    // Takes the unused failure back, so that it cannot hit a later request.
    hw.failures().failNext(0);
}

TEST_F(Mixers, QuillenSavesItsStateWhenTheDeviceGoes) {
    plugAndIdentify("quillen_c2");
    KzQuillenMixer& mixer = *device->quillenMixer();
    mixer.setInputSelector(2);
    // The mute belongs to the selected input, so it is saved as MuteIn_2 while MuteIn_1 stays 0.
    mixer.setInputMute(1);
    mixer.setVolume(false, KzQuillenMixer::Left, -1536);
    mixer.setGangMode(0);
    device.reset();
    EXPECT_EQ(stored("QuillenSettings", "InputSelector"), 2u);
    EXPECT_EQ(stored("QuillenSettings", "MuteIn_2"), 1u);
    EXPECT_EQ(stored("QuillenSettings", "MuteIn_1"), 0u);
    EXPECT_EQ(stored("QuillenSettings", "VolInL"), 0xFA00u); // -1536 as the device's 16 bits
    EXPECT_EQ(stored("QuillenSettings", "GangMode"), 0u);
    EXPECT_EQ(stored("QuillenSettings", "MuteOut"), 0u);
}

} // namespace
