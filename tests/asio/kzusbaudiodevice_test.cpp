// The device object over the simulated kernel audio driver: identification, requests, closed
// devices and format changes.

#include "asio/kzquillenmixer.h"
#include "asio/kztarvomixer.h"
#include "platform/messagebox/messagebox.h"
#include "tests/asio/kzdevicefixture.h"

#include <cstring>

using namespace kzaudio;

namespace {

// One simulated product and what identification must make of it. The first two fields choose what
// is plugged in, and the rest are the expected results.
struct Family {
    const char* product;
    int mode;
    const char* deviceName;
    const char* productName;
    int kind; // -1: none
    bool tarvo, quillen;
};

// Kinds 0 to 4 appear once each, so every kind has one row that must answer yes to it. The three
// rows with kind -1 must answer no to all five.
const Family kFamilies[] = {
    {"arcus12", 5, "ARCUS 12 USB", "ARCUS 12 USB", 4, false, false},
    {"tarvo4", 0, "Tarvo Four", "Tarvo Four", 0, true, false},
    {"tarvo5", 0, "Tarvo Five", "Tarvo Five", 1, true, false},
    {"quillen_c2", 0, "Quillen Mix C2", "Quillen Mix C2", 2, false, true},
    {"short3", 0, "Short Eight A", "Short Eight A", 3, false, false},
    {"vantrel", 0, "USB Audio CODEC", "Vantrel", -1, false, false},
    {"orsalin", 0, "USB Audio DAC", "Orsalin", -1, false, false},
    {"bigendian", 0, "Endian 24", "Endian 24", -1, false, false},
};

class Identify : public DeviceFixture, public ::testing::WithParamInterface<Family> {};

// Runs once per row of kFamilies. The expected names, kind and mixers come from the row, while the
// vendor id is compared with the simulator's own product record.
TEST_P(Identify, ReadsNamesDescriptorsAndMakesTheFamilyMixer) {
    const Family& f = GetParam();
    plugAndIdentify(f.product, f.mode);
    EXPECT_STREQ(device->deviceName().c_str(), f.deviceName);
    EXPECT_STREQ(device->productName().c_str(), f.productName);
    EXPECT_EQ(device->deviceNumber(), int32_t(devInst));
    const sim::Product* product = sim::findProduct(f.product);
    EXPECT_EQ(device->descriptorBlock().vendorId, product->vendorId);
    EXPECT_GT(device->descriptorBlock().configurationCount, 0);
    // Trying all five kinds also catches a device that claims a second one: for tarvo5 only kind 1
    // may be true, and for a row with -1 no pass of the loop may be.
    for (int kind = 0; kind <= 4; ++kind)
        EXPECT_EQ(device->isKind(kind), kind == f.kind) << kind;
    EXPECT_EQ(device->tarvoMixer() != nullptr, f.tarvo);
    EXPECT_EQ(device->quillenMixer() != nullptr, f.quillen);
    // The mixer pointer is null for the other families, so it is only followed here. Kind 0
    // (tarvo4) must give unit 4 and kind 1 (tarvo5) unit 5.
    if (f.tarvo) {
        EXPECT_EQ(device->tarvoMixer()->unit(), f.kind == 0 ? 4 : 5);
    }
    EXPECT_TRUE(platform::recordedMessageBoxes().empty());
}

// The product string becomes the test's name suffix. GoogleTest needs these suffixes to be unique
// and free of spaces and punctuation, so a new row must keep to that.
INSTANTIATE_TEST_SUITE_P(Families, Identify, ::testing::ValuesIn(kFamilies),
                         [](const auto& info) { return std::string(info.param.product); });

class Version : public DeviceFixture {};

// 3217 counts as newer and 3215 as old, which leaves 3216 as the one version between the two
// messages. Version 0 is treated as old too.
TEST_F(Version, AnotherKernelDriverVersionClosesTheDeviceWithItsMessage) {
    struct Case {
        uint32_t version;
        const char* text;
    } cases[] = {
        {3217, "There is a newer USB driver installed. Please install the corresponding new ASIO driver."},
        {3215, "There is a old USB driver installed. Please install the corresponding new USB driver."},
        {0, "There is a old USB driver installed. Please install the corresponding new USB driver."},
    };
    // Each case needs a device of its own, because identification leaves the previous one closed.
    for (const Case& c : cases) {
        plug("tarvo4");
        platform::clearMessageBoxes();
        // The version belongs to the plugged device, so it is set after plug and before identify
        // reads it.
        sim()->setDriverVersion(c.version);
        EXPECT_TRUE(device->identify(settings)); // identification carries on: names, mixer
        EXPECT_FALSE(device->isOpen());
        EXPECT_EQ(device->controlHandle(), platform::INVALID_HANDLE_VALUE);
        EXPECT_STREQ(device->deviceName().c_str(), "Tarvo Four");
        EXPECT_NE(device->tarvoMixer(), nullptr);
        auto boxes = platform::recordedMessageBoxes();
        // A fatal check, because the lines below index boxes[0]. The list was cleared in this
        // round, so exactly one box means one message per identification.
        ASSERT_EQ(boxes.size(), 1u) << c.version;
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].caption, "Error");
        EXPECT_EQ(boxes[0].icon, "error");
        // The closed device's mixer could not reach the hardware.
        EXPECT_EQ(sim()->tarvo()->transactions().size(), 0u);
        // Ends this round's device by hand so that the next plug starts afresh. GoogleTest calls
        // TearDown once more after the body, and by then devInst must not name a device that is
        // already gone.
        TearDown();
        devInst = 0;
    }
}

class Closed : public DeviceFixture {};

// The device is identified successfully first, so the failures below come from its being closed
// and not from a missing setup.
TEST_F(Closed, EveryRequestFailsAndOutputsAreCleared) {
    plug("arcus12", 5);
    ASSERT_TRUE(device->identify(settings));
    device->close(false);
    EXPECT_FALSE(device->isOpen());
    DeviceInfo info;
    // Filled with 0xA5 so that a zero afterwards can only have been written by getInfo. An
    // untouched sampleRate would read 0xA5A5A5A5.
    std::memset(&info, 0xA5, sizeof info);
    EXPECT_FALSE(device->getInfo(info));
    EXPECT_EQ(info.sampleRate, 0u);
    EXPECT_EQ(info.configurationIndex, 0u);
    HardwareBlock block;
    std::memset(&block, 0xA5, sizeof block);
    EXPECT_FALSE(device->getHardwareBlock(block));
    EXPECT_EQ(block.syncSourceCount, 0);
    EXPECT_EQ(block.inputMonitoringPresent, 0);
    EXPECT_FALSE(device->setHardwareBlock(block));
    EXPECT_FALSE(device->setStreaming(true, 100, 256));
    EXPECT_FALSE(device->isStreaming());
    EXPECT_FALSE(device->setStreamMode(0));
    EXPECT_FALSE(device->setFormat({44100, 2, 24, 6, 24, 0}));
    EXPECT_FALSE(device->setRate(44100));
    EXPECT_FALSE(device->setTransferLength(2));
    EXPECT_EQ(device->getClockSource(), 0);
    EXPECT_FALSE(device->setClockSource(1));
    uint8_t data[4] = {1, 2, 3, 4};
    EXPECT_FALSE(device->controlRequest(0x80, 0x20, 0x01, 0x81, 0, 0x0200, 4, data));
    EXPECT_FALSE(device->canMonitor());
    EXPECT_FALSE(device->supportsRate(48000));
    // Setting the transfer length to 2 was refused above. Had it got through, the simulated device
    // would now say 2 and not 10.
    EXPECT_EQ(sim()->info().transferLengthMs, 10u); // nothing reached the device
}

// The device goes away before anything is opened, so here identify itself must report failure and
// no mixer may be made.
TEST_F(Closed, ADeviceThatIsGoneBeforeIdentificationIsNotOpened) {
    plug("tarvo4");
    sim::unplugDevice(devInst);
    devInst = 0;
    EXPECT_FALSE(device->identify(settings));
    EXPECT_FALSE(device->isOpen());
    EXPECT_EQ(device->controlHandle(), platform::INVALID_HANDLE_VALUE);
    EXPECT_EQ(device->tarvoMixer(), nullptr);
}

// Here open succeeds first, so identify starts with a handle whose device has just gone. Its
// return value is left unchecked; what counts is that the handle is given up and no box appears.
TEST_F(Closed, ADeviceVanishingDuringIdentificationEndsClosedAndSilent) {
    plug("quillen");
    ASSERT_TRUE(device->open());
    sim::unplugDevice(devInst);
    devInst = 0;
    platform::clearMessageBoxes();
    device->identify(settings);
    EXPECT_FALSE(device->isOpen());
    EXPECT_EQ(device->controlHandle(), platform::INVALID_HANDLE_VALUE);
    EXPECT_TRUE(platform::recordedMessageBoxes().empty()); // no driver version to complain about
}

class Requests : public DeviceFixture {};

TEST_F(Requests, InfoClockTransferLengthAndRate) {
    plugAndIdentify("arcus12", 5);
    DeviceInfo info;
    ASSERT_TRUE(device->getInfo(info));
    EXPECT_EQ(info.sampleRate, 48000u);
    EXPECT_TRUE(device->setTransferLength(2));
    EXPECT_TRUE(device->setRate(44100));
    // Read again after both writes, so the same block shows that changing the rate did not undo
    // the transfer length.
    ASSERT_TRUE(device->getInfo(info));
    EXPECT_EQ(info.transferLengthMs, 2u);
    EXPECT_EQ(info.sampleRate, 44100u);
    EXPECT_EQ(sim()->info().sampleRate, 44100u);
    // The test does not assume which clock source is active. It switches to the other one: 0
    // becomes 1, and anything else becomes 0.
    int32_t source = device->getClockSource();
    EXPECT_TRUE(device->setClockSource(source ? 0 : 1));
    EXPECT_EQ(device->getClockSource(), source ? 0 : 1);
}

TEST_F(Requests, MonitoringNeedsPresentAndAsioControlled) {
    plugAndIdentify("arcus12", 5);
    EXPECT_FALSE(device->canMonitor()); // present, but not under the host's control yet
    HardwareBlock block;
    ASSERT_TRUE(device->getHardwareBlock(block));
    EXPECT_EQ(block.syncSourceCount, 2);
    block.inputMonitoringAsioControlled = 1;
    // Sent as 1 so that the 0 found after the call must come from the device's reply, not from the
    // caller's own value.
    block.restartRequired = 1;
    ASSERT_TRUE(device->setHardwareBlock(block));
    EXPECT_EQ(block.restartRequired, 0); // the device's answer comes back in the block
    ASSERT_TRUE(device->canMonitor());
    device->setMonitor(true);
    EXPECT_EQ(sim()->hardwareBlock().inputMonitoringOn, 1);
    device->setMonitor(false);
    EXPECT_EQ(sim()->hardwareBlock().inputMonitoringOn, 0);
}

// The same product in mode 1. setMonitor is called although canMonitor said no, and it must leave
// the device's monitoring flag alone.
TEST_F(Requests, NoMonitoringOnARecordOnlyDevice) {
    plugAndIdentify("arcus12", 1);
    EXPECT_FALSE(device->canMonitor());
    device->setMonitor(true);
    EXPECT_EQ(sim()->hardwareBlock().inputMonitoringOn, 0);
}

TEST_F(Requests, DeviceWithoutHardwareMixerHasNoValidBlock) {
    plugAndIdentify("short1");
    HardwareBlock block;
    EXPECT_FALSE(device->getHardwareBlock(block));
}

// A value is written and read back through the same 12 << 8 (0x0C00). The write passes 0x00 and
// 0x01 where the read passes 0x80 and 0x81.
TEST_F(Requests, ControlRequestCarriesDataBothWays) {
    plugAndIdentify("quillen");
    uint8_t selector = 3;
    EXPECT_TRUE(device->controlRequest(0x00, 0x20, 0x01, 0x01, 0, 12 << 8, 1, &selector));
    EXPECT_EQ(sim()->quillen()->selector(), 3);
    // Two bytes are offered but only one is requested, so the second is a guard that shows a copy
    // running too far.
    uint8_t read[2] = {0xEE, 0xEE};
    EXPECT_TRUE(device->controlRequest(0x80, 0x20, 0x01, 0x81, 0, 12 << 8, 1, read));
    EXPECT_EQ(read[0], 3);
    EXPECT_EQ(read[1], 0xEE); // nothing beyond the data stage
    // Makes just the next transaction fail. The same read that worked above must now return false.
    sim()->quillen()->failures().failNext(1);
    EXPECT_FALSE(device->controlRequest(0x80, 0x20, 0x01, 0x81, 0, 12 << 8, 1, read));
}

class Format : public DeviceFixture {};

TEST_F(Format, ThePreparedFormatIsNotSentAgain) {
    plugAndIdentify("arcus12", 5);
    ASSERT_TRUE(device->setTransferLength(1));
    device->prepareStreams(64);
    ASSERT_TRUE(device->setStreaming(true, 64, 64));
    ASSERT_TRUE(sim()->streaming());
    StreamExchangeArea& area = device->exchangeArea();
    area.elapsedMs = 77; // a fresh start would have cleared it
    // Hands back the very format the device prepared, so nothing differs and the running stream
    // must not be stopped.
    EXPECT_TRUE(device->setFormat(device->preparedFormat()));
    EXPECT_TRUE(sim()->streaming());
    EXPECT_EQ(area.elapsedMs.load(), 77u);
    EXPECT_TRUE(device->isOpen());
}

TEST_F(Format, AChangeStopsSendsReprepareAndRestartsStreaming) {
    plugAndIdentify("arcus12", 5);
    device->prepareStreams(64);
    ASSERT_TRUE(device->setStreaming(true, 200, 64));
    // A copy, so the edits below do not touch the device's prepared format before setFormat
    // compares and applies it.
    DeviceFormat format = device->preparedFormat();
    format.sampleRate = 44100;
    format.outputBitDepth = 16;
    format.inputBitDepth = 16;
    device->exchangeArea().elapsedMs = 77;
    EXPECT_TRUE(device->setFormat(format));
    EXPECT_EQ(device->preparedFormat(), format);
    EXPECT_EQ(device->outputStream().bitDepth(), 16);
    // The bit depth follows the new format, but the 64 frames given to prepareStreams must survive
    // the re-preparation.
    EXPECT_EQ(device->outputStream().frames(), 64);
    EXPECT_TRUE(device->isStreaming());
    EXPECT_TRUE(sim()->streaming());
    // The restart must reuse the start level 200 passed to setStreaming, since setFormat is not
    // given one.
    EXPECT_EQ(device->exchangeArea().startLevel.load(), 200);
    EXPECT_EQ(sim()->info().sampleRate, 44100u);

    format.inputChannels = 5; // no such format: refused, streaming carries on
    EXPECT_FALSE(device->setFormat(format));
    EXPECT_TRUE(sim()->streaming());
    EXPECT_EQ(sim()->info().sampleRate, 44100u);
}

} // namespace
