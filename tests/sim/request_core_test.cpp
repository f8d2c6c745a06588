/*
 * Sends raw requests to a simulated device through its control and stream entry points and checks
 * the status, the returned byte count, the buffer and the state left in the device. A test plugs
 * in a product with plug(), turns a record into bytes with bytesOf(), passes it through request()
 * and decodes the answer with valueOf(). Settings persist from one request to the next on the same
 * device, so the order of requests within a test matters.
 */
#include "platform/base/winerror.h"
#include "platform/kzaudio/kzaudio.h"
#include "sim/kernel/sim_device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace sim;
using namespace kzaudio;
using platform::ERROR_SUCCESS;

namespace {

// Differs from the zeros that request() puts behind the input, so a stray zero written past the
// end is noticed.
constexpr uint8_t kGuard = 0xCD;
constexpr size_t kGuardBytes = 32;

// One request as the platform hands it over: a system buffer of max(in, out) bytes holding the
// input, followed here by guard bytes the driver must never touch.
struct Call {
    uint32_t status = 0;
    uint32_t returned = 0;
    // The guards are already cut off here, which leaves max(in, out) bytes.
    std::vector<uint8_t> buffer;
    bool guardsIntact = true;
};

// Selects which of the device's two request handlers gets the call.
enum class File { Control, Stream };

// Input and output share one buffer, so an answer lands on top of the input. With 8 input bytes
// and an output length of 16, the driver gets 16 usable bytes, the last 8 of them zero, and 32
// guard bytes after them.
Call request(SimDevice& d, File file, uint32_t code, std::vector<uint8_t> in, uint32_t outLen) {
    Call c;
    size_t size = std::max<size_t>(in.size(), outLen);
    c.buffer.assign(size + kGuardBytes, kGuard);
    std::fill_n(c.buffer.begin(), size, 0);
    std::copy(in.begin(), in.end(), c.buffer.begin());
    // A value that no test expects, so a handler that forgets to set the count is caught.
    c.returned = 0xDEAD;
    uint32_t inLen = uint32_t(in.size());
    c.status = file == File::Control ? d.controlRequest(code, c.buffer.data(), inLen, outLen, c.returned)
                                     : d.streamRequest(code, c.buffer.data(), inLen, outLen, c.returned);
    // Has to run before the resize below, which drops the guard bytes.
    for (size_t i = size; i < c.buffer.size(); ++i)
        c.guardsIntact &= c.buffer[i] == kGuard;
    c.buffer.resize(size);
    return c;
}

// Copies the object as it lies in memory, padding included, so T must be trivially copyable.
template <typename T> std::vector<uint8_t> bytesOf(const T& value) {
    std::vector<uint8_t> b(sizeof value);
    std::memcpy(b.data(), &value, sizeof value);
    return b;
}

// Checks neither the status nor the length: the caller must have asked for at least sizeof(T)
// bytes, and after a refused request this decodes whatever the buffer holds.
template <typename T> T valueOf(const Call& c) {
    T v;
    std::memcpy(&v, c.buffer.data(), sizeof v);
    return v;
}

// Both lookups are dereferenced unchecked, so the product and mode must exist. Mode 0 is for
// products that need no mode named, such as quillen; for arcus12 it finds nothing.
std::unique_ptr<SimDevice> plug(const char* product, int mode) {
    const Product* p = findProduct(product);
    return std::make_unique<SimDevice>(*p, *findPersonality(*p, mode));
}

} // namespace

TEST(RequestCore, GetRequestsNeedTheirWholeRecordAndWriteNoMore) {
    auto d = plug("arcus12", 5);
    struct {
        uint32_t code;
        uint32_t size;
    } records[] = {{IOCTL_KZ_GET_INFO, sizeof(DeviceInfo)},
                   {IOCTL_KZ_GET_VERSION, 4},
                   {IOCTL_KZ_GET_CLOCK_SOURCE, 4},
                   {IOCTL_KZ_GET_DESCRIPTORS, sizeof(DescriptorBlock)},
                   {IOCTL_CPL_FIRMWARE_VERSION, sizeof(FirmwareVersionBlock)}};
    for (const auto& r : records) {
        SCOPED_TRACE(r.code);
        // One byte too few is the tightest case: a handler that wrote the full record anyway would
        // change the first guard byte.
        Call shortCall = request(*d, File::Control, r.code, {}, r.size - 1);
        EXPECT_NE(shortCall.status, ERROR_SUCCESS);
        EXPECT_EQ(shortCall.returned, 0u);
        EXPECT_TRUE(shortCall.guardsIntact);
        Call exact = request(*d, File::Control, r.code, {}, r.size);
        EXPECT_EQ(exact.status, ERROR_SUCCESS);
        // The count must be the record's exact size, as a caller uses it to tell how much of its
        // buffer was filled.
        EXPECT_EQ(exact.returned, r.size);
        EXPECT_TRUE(exact.guardsIntact);
    }
    Call hw = request(*d, File::Stream, IOCTL_KZ_GET_HARDWARE_BLOCK, {}, sizeof(HardwareBlock) - 1);
    EXPECT_NE(hw.status, ERROR_SUCCESS);
    EXPECT_TRUE(hw.guardsIntact);
    // Stream requests do not reach the control file and the other way round.
    EXPECT_NE(request(*d, File::Control, IOCTL_KZ_GET_HARDWARE_BLOCK, {}, sizeof(HardwareBlock)).status,
              ERROR_SUCCESS);
    // The same 28 bytes are enough on the control file in the next test, so it is the file that
    // causes the refusal and not the length.
    EXPECT_NE(request(*d, File::Stream, IOCTL_KZ_GET_INFO, {}, 28).status, ERROR_SUCCESS);
    EXPECT_NE(request(*d, File::Control, 0x220010, {}, 64).status, ERROR_SUCCESS);
}

TEST(RequestCore, InfoVersionAndNames) {
    auto d = plug("arcus12", 4);
    DeviceInfo info = valueOf<DeviceInfo>(request(*d, File::Control, IOCTL_KZ_GET_INFO, {}, 28));
    EXPECT_EQ(info.transferLengthMs, SimDevice::kDefaultTransferMs);
    EXPECT_EQ(info.sampleRate, 48000u);
    EXPECT_EQ(info.outputChannels, 6u);
    EXPECT_EQ(info.outputBitDepth, 16u);
    EXPECT_EQ(info.inputChannels, 2u);
    EXPECT_EQ(valueOf<uint32_t>(request(*d, File::Control, IOCTL_KZ_GET_VERSION, {}, 4)), 3216u);
    // Takes effect on a device that is already plugged in; the next request reports it.
    d->setDriverVersion(3217);
    EXPECT_EQ(valueOf<uint32_t>(request(*d, File::Control, IOCTL_KZ_GET_VERSION, {}, 4)), 3217u);

    Call name = request(*d, File::Control, IOCTL_KZ_GET_PRODUCT_NAME, {}, 255);
    ASSERT_EQ(name.status, ERROR_SUCCESS);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name.buffer.data())), "ARCUS 12 USB");
    // Twelve characters and the terminator.
    EXPECT_EQ(name.returned, 13u);
    // A name that does not fit is cut, not refused: six bytes hold the five characters of ARCUS
    // and a terminator.
    Call cut = request(*d, File::Control, IOCTL_KZ_GET_DEVICE_NAME, {}, 6);
    ASSERT_EQ(cut.status, ERROR_SUCCESS);
    EXPECT_EQ(cut.returned, 6u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(cut.buffer.data())), "ARCUS");
    EXPECT_TRUE(cut.guardsIntact);
    // With no room even for the terminator the request fails.
    EXPECT_NE(request(*d, File::Control, IOCTL_KZ_GET_DEVICE_NAME, {}, 0).status, ERROR_SUCCESS);
}

TEST(RequestCore, SetFormatTakesOnlyWhatTheDescriptorsOffer) {
    struct Case {
        const char* product;
        int mode;
        // In order: sample rate, input channels and bits, output channels and bits, configuration
        // index. So {44100, 2, 16, 6, 16, 0} means two inputs and six outputs of 16 bit in the
        // first configuration.
        DeviceFormat format;
        bool accepted;
    } cases[] = {
        {"arcus12", 5, {44100, 2, 16, 6, 16, 0}, true},  {"arcus12", 5, {96000, 2, 24, 2, 24, 1}, true},
        {"arcus12", 5, {96000, 2, 24, 6, 24, 0}, false}, // 96 kHz only in the second configuration
        {"arcus12", 5, {48000, 2, 24, 2, 24, 2}, false}, // no third configuration
        {"arcus12", 5, {48000, 0, 0, 6, 24, 0}, true},   // inputs switched off
        {"arcus12", 5, {48000, 0, 0, 0, 0, 0}, false},   // nothing to stream
        {"arcus12", 4, {48000, 2, 24, 6, 24, 0}, false}, // mode 4 is 16 bit
        {"arcus12", 1, {96000, 2, 24, 2, 24, 0}, false}, // mode 1 has no outputs
        {"arcus12", 1, {88200, 2, 24, 0, 0, 0}, true},   {"arcus12", 3, {44100, 2, 24, 2, 24, 0}, false},
        {"vantrel", 0, {22050, 2, 16, 2, 16, 0}, true}, // inside the continuous range
        {"vantrel", 0, {96000, 2, 16, 2, 16, 0}, false}, {"splitorder", 0, {96000, 1, 24, 1, 24, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.product) + " " + std::to_string(c.format.sampleRate));
        // A new device for each case, so that an accepted format does not become the starting
        // point of the next.
        auto d = plug(c.product, c.mode);
        DeviceInfo before = d->info();
        Call set = request(*d, File::Control, IOCTL_KZ_SET_FORMAT, {}, 24);
        EXPECT_NE(set.status, ERROR_SUCCESS); // an all-zero format (value missing) is refused
        set = request(*d, File::Control, IOCTL_KZ_SET_FORMAT, bytesOf(c.format), 0);
        EXPECT_EQ(set.status == ERROR_SUCCESS, c.accepted);
        EXPECT_EQ(set.returned, 0u);
        DeviceInfo after = d->info();
        // A refused format must leave the device as it was. An accepted one replaces everything
        // except the transfer length, which is not part of a format.
        DeviceInfo expected = before;
        if (c.accepted)
            expected = {before.transferLengthMs,    c.format.sampleRate,     c.format.inputChannels,
                        c.format.inputBitDepth,     c.format.outputChannels, c.format.outputBitDepth,
                        c.format.configurationIndex};
        // Comparing the whole record also catches a change to a field the case is not about.
        EXPECT_EQ(std::memcmp(&after, &expected, sizeof after), 0);
    }
    auto d = plug("arcus12", 5);
    std::vector<uint8_t> shortFormat = bytesOf(DeviceFormat{44100, 2, 16, 6, 16, 0});
    // One byte less than the 24 of a full format, with values that were accepted above.
    shortFormat.resize(23);
    EXPECT_NE(request(*d, File::Control, IOCTL_KZ_SET_FORMAT, shortFormat, 0).status, ERROR_SUCCESS);
}

TEST(RequestCore, ValuesTravelInTheOutputBufferToo) {
    auto d = plug("arcus12", 5);
    // Sent the way the driver library sends values: an empty input, the value in the output buffer.
    auto value = [](uint32_t v) { return bytesOf(v); };
    Call c = request(*d, File::Control, IOCTL_KZ_SET_TRANSFER_LENGTH, value(5), 0);
    EXPECT_EQ(c.status, ERROR_SUCCESS);
    EXPECT_EQ(d->info().transferLengthMs, 5u);
    EXPECT_NE(request(*d, File::Control, IOCTL_KZ_SET_TRANSFER_LENGTH, value(0), 0).status, ERROR_SUCCESS);
    // Three bytes do not make a 32-bit value, even though they would read as a valid 1 if padded
    // with a zero.
    EXPECT_NE(request(*d, File::Control, IOCTL_KZ_SET_TRANSFER_LENGTH, {1, 0, 0}, 0).status, ERROR_SUCCESS);
    // Neither refused request has disturbed the 5 set before.
    EXPECT_EQ(d->info().transferLengthMs, 5u);

    EXPECT_EQ(request(*d, File::Control, IOCTL_KZ_SET_CLOCK_SOURCE, value(0), 0).status, ERROR_SUCCESS);
    EXPECT_EQ(valueOf<uint32_t>(request(*d, File::Control, IOCTL_KZ_GET_CLOCK_SOURCE, {}, 4)), 0u);
    // The same setting seen from the other side: the index 0 of the control file appears as a mask
    // in the hardware block.
    EXPECT_EQ(d->hardwareBlock().clockSourceMask, ArcusMixer::kExternalClock);
    EXPECT_NE(request(*d, File::Control, IOCTL_KZ_SET_CLOCK_SOURCE, value(2), 0).status, ERROR_SUCCESS);

    // The stream mode is a single byte. The braces build a vector holding that one value, not a
    // vector of that length, so {3} is one byte with the value 3.
    EXPECT_EQ(request(*d, File::Stream, IOCTL_KZ_SET_STREAM_MODE, {0}, 0).status, ERROR_SUCCESS);
    EXPECT_NE(request(*d, File::Stream, IOCTL_KZ_SET_STREAM_MODE, {3}, 0).status, ERROR_SUCCESS);
    EXPECT_NE(request(*d, File::Stream, IOCTL_KZ_SET_STREAM_MODE, {}, 0).status, ERROR_SUCCESS);
}

TEST(RequestCore, StreamingStartNeedsAValidArea) {
    auto d = plug("arcus12", 3);
    StreamingCommand start{1, {}, 0};
    // The area is still 0 here, which a start must not accept.
    EXPECT_NE(request(*d, File::Stream, IOCTL_KZ_SET_STREAMING, bytesOf(start), 0).status, ERROR_SUCCESS);
    start.area = 0x7777; // never handed out
    EXPECT_NE(request(*d, File::Stream, IOCTL_KZ_SET_STREAMING, bytesOf(start), 0).status, ERROR_SUCCESS);
    // The first byte is 1 for start and 0 for stop; any other value, such as this 2, is refused.
    StreamingCommand odd{2, {}, 0};
    EXPECT_NE(request(*d, File::Stream, IOCTL_KZ_SET_STREAMING, bytesOf(odd), 0).status, ERROR_SUCCESS);
    EXPECT_FALSE(d->streaming());
    StreamingCommand stop{0, {}, 0};
    // Stopping a device that is not streaming succeeds and needs no area.
    EXPECT_EQ(request(*d, File::Stream, IOCTL_KZ_SET_STREAMING, bytesOf(stop), 0).status, ERROR_SUCCESS);
    // The first byte asks for a start, but the command is too short to be read whole.
    EXPECT_NE(request(*d, File::Stream, IOCTL_KZ_SET_STREAMING, {1, 0, 0, 0, 0, 0, 0}, 0).status,
              ERROR_SUCCESS);
}

TEST(RequestCore, ControlRequestsReachTheFamilyHardware) {
    auto d = plug("quillen", 0);
    // Eight USB setup bytes and then the data. Type 0x21 is a class request towards the device,
    // the index 0x0C00 carries unit 0x0C in its high byte, the length is 1 and the data byte
    // selects input 3.
    std::vector<uint8_t> set{0x21, 0x01, 0x00, 0x00, 0x00, 0x0C, 0x01, 0x00, 3};
    Call s = request(*d, File::Control, IOCTL_KZ_CONTROL_REQUEST, set, uint32_t(set.size()));
    EXPECT_EQ(s.status, ERROR_SUCCESS);
    EXPECT_EQ(d->quillen()->selector(), 3);
    // The same unit read back. The 0xEE only fills the data byte, so finding 3 there shows that
    // the device wrote it.
    std::vector<uint8_t> get{0xA1, 0x81, 0x00, 0x00, 0x00, 0x0C, 0x01, 0x00, 0xEE};
    Call g = request(*d, File::Control, IOCTL_KZ_CONTROL_REQUEST, get, uint32_t(get.size()));
    ASSERT_EQ(g.status, ERROR_SUCCESS);
    // The count covers the setup as well: 8 bytes plus 1 of data.
    EXPECT_EQ(g.returned, 9u);
    EXPECT_EQ(g.buffer[8], 3);
    // A length beyond the buffer, a setup cut short, a vendor request, an unknown unit.
    std::vector<uint8_t> overlong{0xA1, 0x81, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x00, 0};
    // The setup announces 4 data bytes but only 1 follows it. A handler going by the announced
    // length would run into the guards.
    Call o = request(*d, File::Control, IOCTL_KZ_CONTROL_REQUEST, overlong, uint32_t(overlong.size()));
    EXPECT_NE(o.status, ERROR_SUCCESS);
    EXPECT_TRUE(o.guardsIntact);
    // The input is 7 bytes while the buffer has 9, so the setup must be checked against the input
    // length and not the buffer size.
    EXPECT_NE(request(*d, File::Control, IOCTL_KZ_CONTROL_REQUEST, {0xA1, 0x81, 0, 0, 0, 0x0C, 1}, 9).status,
              ERROR_SUCCESS);
    // Differs from the accepted write in its type, 0x41 for vendor, and in its value, 2, which
    // would show in the selector if it got through.
    std::vector<uint8_t> vendor{0x41, 0x01, 0x00, 0x00, 0x00, 0x0C, 0x01, 0x00, 2};
    EXPECT_NE(request(*d, File::Control, IOCTL_KZ_CONTROL_REQUEST, vendor, 9).status, ERROR_SUCCESS);
    std::vector<uint8_t> unknown{0x21, 0x01, 0x00, 0x01, 0x00, 0x09, 0x01, 0x00, 1};
    EXPECT_NE(request(*d, File::Control, IOCTL_KZ_CONTROL_REQUEST, unknown, 9).status, ERROR_SUCCESS);
    // Still the 3 from the first write, so neither the vendor request nor the one for unit 0x09
    // reached the selector.
    EXPECT_EQ(d->quillen()->selector(), 3);

    auto arcus = plug("arcus12", 5); // no class units behind the control request
    EXPECT_NE(request(*arcus, File::Control, IOCTL_KZ_CONTROL_REQUEST, set, 9).status, ERROR_SUCCESS);
}

TEST(RequestCore, PropertyRequestsStoreAndReturnValues) {
    auto d = plug("arcus12", 3);
    // Uses len as input and output length alike. Up to 16 it cuts the record, which is how the
    // short request below is made.
    auto prop = [&](uint32_t code, uint8_t set, uint32_t index, uint32_t value, uint32_t len = 16) {
        CplPropertyRequest r{set, {}, index, value};
        auto in = bytesOf(r);
        in.resize(std::min<uint32_t>(len, 16));
        return request(*d, File::Control, code, in, len);
    };
    // A set byte of 0 means read: the index goes in and the value comes back in the same record.
    auto read = [&](uint32_t code, uint32_t index) {
        return valueOf<CplPropertyRequest>(prop(code, 0, index, 0)).value;
    };
    EXPECT_EQ(prop(IOCTL_CPL_MONITOR_ROUTING, 1, 1, 2).status, ERROR_SUCCESS);
    EXPECT_EQ(read(IOCTL_CPL_MONITOR_ROUTING, 0), 2u); // the device follows the routing buttons
    // The highest output index and volume that are taken; 6 and 64 are among the refused requests
    // below.
    EXPECT_EQ(prop(IOCTL_CPL_OUTPUT_VOLUME, 1, 5, 63).status, ERROR_SUCCESS);
    EXPECT_EQ(read(IOCTL_CPL_OUTPUT_VOLUME, 5), 63u);
    EXPECT_EQ(prop(IOCTL_CPL_INPUT_SELECT, 1, 0, 2).status, ERROR_SUCCESS);
    // The hardware block holds the selection as a bit, so input 2 becomes 1 << 2 = 0x04.
    EXPECT_EQ(d->hardwareBlock().input.selectedUnitMask, 0x04);
    EXPECT_EQ(prop(IOCTL_CPL_SYNC_SOURCE, 1, 0, 0).status, ERROR_SUCCESS);
    EXPECT_EQ(read(IOCTL_CPL_SYNC_SOURCE, 0), 0u);

    // Each row breaks one rule: an index or a value out of range, a record of 15 bytes, a set byte
    // that is neither 0 nor 1, or a code the device does not serve.
    struct {
        uint32_t code;
        uint8_t set;
        uint32_t index;
        uint32_t value;
        uint32_t len;
    } refused[] = {
        {IOCTL_CPL_OUTPUT_VOLUME, 1, 6, 0, 16},
        {IOCTL_CPL_OUTPUT_VOLUME, 1, 0, 64, 16},
        {IOCTL_CPL_OUTPUT_MUTE, 1, 0, 2, 16},
        {IOCTL_CPL_MONITOR_ROUTING, 1, 2, 1, 16},
        {IOCTL_CPL_MONITOR_ROUTING, 1, 0, 4, 16},
        {IOCTL_CPL_INPUT_SELECT, 1, 0, 6, 16},
        {IOCTL_CPL_INPUT_LEVEL, 0, 0, 0, 15},
        {IOCTL_CPL_INPUT_LEVEL, 2, 0, 0, 16},
        {0x81CD201C, 0, 0, 0, 16},
    };
    PropertyValues before = d->properties();
    for (const auto& r : refused) {
        SCOPED_TRACE(r.code);
        Call c = prop(r.code, r.set, r.index, r.value, r.len);
        EXPECT_NE(c.status, ERROR_SUCCESS);
        EXPECT_EQ(c.returned, 0u);
        EXPECT_TRUE(c.guardsIntact);
    }
    // Checked once after the loop, as no refused request may leave a trace in the stored values.
    EXPECT_EQ(d->properties(), before);

    // Well-formed requests, but this product does not offer these properties.
    auto other = plug("tarvo4", 0);
    CplPropertyRequest r{0, {}, 0, 0};
    EXPECT_NE(request(*other, File::Control, IOCTL_CPL_INPUT_LEVEL, bytesOf(r), 16).status, ERROR_SUCCESS);
    EXPECT_NE(request(*other, File::Control, IOCTL_CPL_FIRMWARE_VERSION, {}, 22).status, ERROR_SUCCESS);
}

TEST(RequestCore, PropertyRequestsAreLoggedInOrderAndOneCanBeMadeToFail) {
    auto d = plug("arcus12", 5);
    auto prop = [&](uint32_t code, uint8_t set, uint32_t index, uint32_t value) {
        CplPropertyRequest r{set, {}, index, value};
        return request(*d, File::Control, code, bytesOf(r), 16);
    };
    prop(IOCTL_CPL_OUTPUT_VOLUME, 1, 0, 20);
    prop(IOCTL_CPL_OUTPUT_VOLUME, 0, 0, 99); // a read answers with the stored value
    prop(IOCTL_CPL_OUTPUT_MUTE, 1, 3, 7);    // refused: out of range
    // Arms one failure for this code and index. A request for another index passes and leaves it
    // armed; the first match uses it up.
    d->failNextProperty(IOCTL_CPL_OUTPUT_VOLUME, 1);
    prop(IOCTL_CPL_OUTPUT_VOLUME, 0, 0, 5); // another index: served
    Call failed = prop(IOCTL_CPL_OUTPUT_VOLUME, 1, 1, 30);
    EXPECT_NE(failed.status, ERROR_SUCCESS);
    EXPECT_EQ(failed.returned, 0u);
    EXPECT_EQ(prop(IOCTL_CPL_OUTPUT_VOLUME, 1, 1, 30).status, ERROR_SUCCESS) << "the failure is used up";
    // Code, write or read, index, value, success. Refused and failed requests are logged too, with
    // the value they asked for, while the reads show the stored 20 in place of the 99 and 5 that
    // were sent.
    const std::vector<PropertyRecord> expected = {
        {IOCTL_CPL_OUTPUT_VOLUME, true, 0, 20, true},  {IOCTL_CPL_OUTPUT_VOLUME, false, 0, 20, true},
        {IOCTL_CPL_OUTPUT_MUTE, true, 3, 7, false},    {IOCTL_CPL_OUTPUT_VOLUME, false, 0, 20, true},
        {IOCTL_CPL_OUTPUT_VOLUME, true, 1, 30, false}, {IOCTL_CPL_OUTPUT_VOLUME, true, 1, 30, true},
    };
    EXPECT_EQ(d->propertyLog(), expected);
    // The 30 comes from the repeated write, the one that was served.
    EXPECT_EQ(d->properties().outputVolume[1], 30u);
    d->clearPropertyLog();
    EXPECT_TRUE(d->propertyLog().empty());
}

TEST(RequestCore, FirmwareVersionComesFromTheFlash) {
    auto d = plug("arcus12", 2);
    // Two bytes of version and ten UTF-16 units of text make 22.
    Call c = request(*d, File::Control, IOCTL_CPL_FIRMWARE_VERSION, {}, 22);
    ASSERT_EQ(c.status, ERROR_SUCCESS);
    auto block = valueOf<FirmwareVersionBlock>(c);
    EXPECT_EQ(block.version, 0x0109);
    EXPECT_EQ(std::u16string(block.text), u"ARCUS12");
    // The text has twelve units, two more than the answer can hold.
    FlashDevice::Flash image = makeFirmwareImage({0x0210, u"ARCUS12XXXYY"}, 1);
    // Swaps the flash under a plugged device and keeps its EEPROM. The next answer must show the
    // new version, so it may not be remembered from plugging in.
    d->flash().restore(image, d->flash().eeprom());
    block = valueOf<FirmwareVersionBlock>(request(*d, File::Control, IOCTL_CPL_FIRMWARE_VERSION, {}, 22));
    EXPECT_EQ(block.version, 0x0210);
    // The length has to be given, since a text that fills the field has no terminator to stop at.
    EXPECT_EQ(std::u16string(block.text, 10), u"ARCUS12XXX"); // all ten units, no terminator
}

TEST(RequestCore, HardwareBlockWritesReturnTheRestartByte) {
    auto d = plug("arcus12", 5);
    Call get = request(*d, File::Stream, IOCTL_KZ_GET_HARDWARE_BLOCK, {}, sizeof(HardwareBlock));
    ASSERT_EQ(get.status, ERROR_SUCCESS);
    auto block = valueOf<HardwareBlock>(get);
    EXPECT_EQ(block.output.unitCount, 3);
    EXPECT_EQ(block.input.unitCount, 6);
    EXPECT_EQ(block.monitor.unitCount, 1);
    EXPECT_EQ(block.inputMonitoringPresent, 1);

    block.output.units[1].channel[0].value = -20;
    block.output.units[1].channel[1].value = -500; // below the range: clamped
    block.output.units[1].muteState = 1;
    std::strcpy(block.output.units[1].name, "Renamed"); // names belong to the device
    block.inputMonitoringOn = 1;
    // The answer replaces the block that was sent, so it shows what the device made of each value,
    // not what was asked for.
    Call set = request(*d, File::Stream, IOCTL_KZ_SET_HARDWARE_BLOCK, bytesOf(block), sizeof(HardwareBlock));
    ASSERT_EQ(set.status, ERROR_SUCCESS);
    auto answer = valueOf<HardwareBlock>(set);
    // Volume, mute and monitoring change without a restart; the clock source below does need one.
    EXPECT_EQ(answer.restartRequired, 0);
    EXPECT_EQ(answer.output.units[1].channel[0].value, -20);
    EXPECT_EQ(answer.output.units[1].channel[1].value, -63);
    EXPECT_EQ(answer.output.units[1].muteState, 1);
    EXPECT_STREQ(answer.output.units[1].name, "Out 3/4");
    EXPECT_EQ(answer.inputMonitoringOn, 1);

    answer.clockSourceMask = ArcusMixer::kExternalClock;
    set = request(*d, File::Stream, IOCTL_KZ_SET_HARDWARE_BLOCK, bytesOf(answer), sizeof(HardwareBlock));
    EXPECT_EQ(valueOf<HardwareBlock>(set).restartRequired, 1);
    // The mask must name a single source. The external clock stays selected, and as nothing
    // changed no restart is asked for.
    answer.clockSourceMask = 0x06; // two bits: ignored
    set = request(*d, File::Stream, IOCTL_KZ_SET_HARDWARE_BLOCK, bytesOf(answer), sizeof(HardwareBlock));
    EXPECT_EQ(valueOf<HardwareBlock>(set).clockSourceMask, ArcusMixer::kExternalClock);
    EXPECT_EQ(valueOf<HardwareBlock>(set).restartRequired, 0);

    auto shortBlock = bytesOf(answer);
    shortBlock.resize(sizeof(HardwareBlock) - 1);
    EXPECT_NE(request(*d, File::Stream, IOCTL_KZ_SET_HARDWARE_BLOCK, shortBlock, 0).status, ERROR_SUCCESS);
    auto quillen = plug("quillen", 0);
    EXPECT_NE(request(*quillen, File::Stream, IOCTL_KZ_GET_HARDWARE_BLOCK, {}, sizeof(HardwareBlock)).status,
              ERROR_SUCCESS);
}
