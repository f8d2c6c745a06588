/*
 * Turns the plans into descriptor bytes by appending fields in wire order, low byte first. Lengths
 * known only at the end, the configuration's total and the audio control header's total, are
 * written as zero and patched once the rest is in place. Interface 0 is the control interface, and
 * stream i becomes interface i + 1 with endpoint number i + 1. Its terminal ids follow from i as
 * well, so parts written separately can refer to each other without a shared table.
 */
#include "sim/usb/descriptor_writer.h"

#include <algorithm>

namespace sim {

namespace {

constexpr uint8_t kDeviceType = 1;
constexpr uint8_t kConfigurationType = 2;
constexpr uint8_t kInterfaceType = 4;
constexpr uint8_t kEndpointType = 5;
constexpr uint8_t kCsInterface = 0x24;
constexpr uint8_t kCsEndpoint = 0x25;
constexpr uint8_t kAudioClass = 1;
constexpr uint8_t kAudioControl = 1;
constexpr uint8_t kAudioStreaming = 2;
constexpr uint8_t kVendorClass = 0xFF;
constexpr uint16_t kUsbStreamingTerminal = 0x0101;
constexpr uint16_t kSpeakerTerminal = 0x0301;
constexpr uint16_t kLineConnectorTerminal = 0x0603;
constexpr uint8_t kFirstTerminalId = 20; // above every family's unit ids

// Collects little-endian fields. take moves the bytes out, so it comes last, after any patch16.
class ByteWriter {
public:
    void u8(uint8_t v) { m_bytes.push_back(v); }
    void u16(uint16_t v) {
        u8(uint8_t(v));
        u8(uint8_t(v >> 8));
    }
    void u24(uint32_t v) {
        u16(uint16_t(v));
        u8(uint8_t(v >> 16));
    }
    size_t size() const { return m_bytes.size(); }
    void patch16(size_t at, uint16_t v) {
        m_bytes[at] = uint8_t(v);
        m_bytes[at + 1] = uint8_t(v >> 8);
    }
    std::vector<uint8_t> take() { return std::move(m_bytes); }

private:
    std::vector<uint8_t> m_bytes;
};

void writeInterface(ByteWriter& w, uint8_t number, uint8_t alt, uint8_t endpoints, uint8_t cls, uint8_t sub) {
    for (uint8_t b : {uint8_t(9), kInterfaceType, number, alt, endpoints, cls, sub, uint8_t(0), uint8_t(0)})
        w.u8(b);
}

// Terminal ids per stream: the USB-side terminal is kFirstTerminalId + 2i, the outside one + 1.
uint8_t usbTerminalId(size_t stream) {
    // Stream 0 gets 20 for the USB side and 21 outside, stream 1 gets 22 and 23.
    return uint8_t(kFirstTerminalId + 2 * stream);
}

// The signal runs from the input terminal to the output terminal, so the two ids swap roles with
// the direction: for stream 0, playback goes from 20 to 21 and recording from 21 to 20. A stream
// without formats is described as stereo.
void writeTerminals(ByteWriter& w, const StreamPlan& s, size_t index) {
    uint8_t usbId = usbTerminalId(index);
    uint8_t outsideId = uint8_t(usbId + 1);
    uint8_t channels = s.formats.empty() ? 2 : s.formats.front().channels;
    bool out = s.direction == Direction::HostToDevice;
    // Input terminal: the USB stream for playback, the line input for recording.
    for (uint8_t b : {uint8_t(12), kCsInterface, uint8_t(2), out ? usbId : outsideId})
        w.u8(b);
    w.u16(out ? kUsbStreamingTerminal : kLineConnectorTerminal);
    w.u8(0);
    w.u8(channels);
    w.u16(0);
    w.u8(0);
    w.u8(0);
    // Output terminal fed by it.
    for (uint8_t b : {uint8_t(9), kCsInterface, uint8_t(3), out ? outsideId : usbId})
        w.u8(b);
    w.u16(out ? kSpeakerTerminal : kUsbStreamingTerminal);
    w.u8(0);
    // The source is the id given to the input terminal above, which is what joins the two.
    w.u8(out ? usbId : outsideId);
    w.u8(0);
}

void writeUnits(ByteWriter& w, const ConfigurationPlan& plan) {
    for (uint8_t id : plan.featureUnits) {
        // Feature unit with master + 2 channels, 1-byte controls: mute and volume on the master.
        for (uint8_t b : {uint8_t(10), kCsInterface, uint8_t(6), id, kFirstTerminalId, uint8_t(1),
                          uint8_t(0x03), uint8_t(0x02), uint8_t(0x02), uint8_t(0)})
            w.u8(b);
    }
    if (plan.selectorUnit == 0)
        return;
    // Six fixed bytes plus one source id per input: three inputs make 9 bytes.
    w.u8(uint8_t(6 + plan.selectorInputs));
    w.u8(kCsInterface);
    w.u8(5);
    w.u8(plan.selectorUnit);
    w.u8(plan.selectorInputs);
    for (uint8_t i = 0; i < plan.selectorInputs; ++i)
        w.u8(kFirstTerminalId);
    w.u8(0);
}

void writeAudioControl(ByteWriter& w, const ConfigurationPlan& plan) {
    writeInterface(w, 0, 0, 0, kAudioClass, kAudioControl);
    size_t headerAt = w.size();
    uint8_t n = uint8_t(plan.streams.size());
    for (uint8_t b : {uint8_t(8 + n), kCsInterface, uint8_t(1)})
        w.u8(b);
    w.u16(0x0100);
    size_t totalAt = w.size();
    w.u16(0);
    w.u8(n);
    // Lists the streaming interfaces that belong to this control interface; the numbers must match
    // those writeStream gives.
    for (uint8_t i = 0; i < n; ++i)
        w.u8(uint8_t(i + 1));
    for (size_t i = 0; i < plan.streams.size(); ++i)
        writeTerminals(w, plan.streams[i], i);
    writeUnits(w, plan);
    // Counts the header itself, the terminals and the units, but not the interface descriptor
    // before headerAt.
    w.patch16(totalAt, uint16_t(w.size() - headerAt));
}

void writeFormat(ByteWriter& w, const AudioFormat& f) {
    uint8_t rateCount = f.continuous ? 0 : uint8_t(f.rates.size());
    // The length is a single byte, so a list can hold at most 82 rates: 8 + 3 * 82 = 254.
    uint8_t length = uint8_t(8 + 3 * (f.continuous ? 2 : rateCount));
    for (uint8_t b : {length, kCsInterface, uint8_t(2), uint8_t(1), f.channels,
                      subframeBytes(f.bitResolution), f.bitResolution, rateCount})
        w.u8(b);
    if (f.continuous) {
        w.u24(f.lowestRate);
        w.u24(f.highestRate);
        return;
    }
    for (uint32_t rate : f.rates)
        w.u24(rate);
}

void writeEndpoint(ByteWriter& w, uint8_t address, const AudioFormat& f) {
    // Isochronous; adaptive for playback, asynchronous for recording.
    uint8_t attributes = (address & 0x80) ? 0x05 : 0x09;
    for (uint8_t b : {uint8_t(9), kEndpointType, address, attributes})
        w.u8(b);
    w.u16(isoPacketSize(f));
    for (uint8_t b : {uint8_t(1), uint8_t(0), uint8_t(0)})
        w.u8(b);
    // Class-specific endpoint: sampling frequency control.
    for (uint8_t b : {uint8_t(7), kCsEndpoint, uint8_t(1), uint8_t(0x01), uint8_t(0), uint8_t(0), uint8_t(0)})
        w.u8(b);
}

void writeStream(ByteWriter& w, const StreamPlan& s, size_t index, uint8_t endpointNumber) {
    uint8_t number = uint8_t(index + 1);
    writeInterface(w, number, 0, 0, kAudioClass, kAudioStreaming);
    // The top bit of the address marks a device-to-host endpoint, and writeEndpoint reads the
    // direction back from it.
    uint8_t address = uint8_t(endpointNumber | (s.direction == Direction::DeviceToHost ? 0x80 : 0));
    for (size_t a = 0; a < s.formats.size(); ++a) {
        writeInterface(w, number, uint8_t(a + 1), 1, kAudioClass, kAudioStreaming);
        // The link goes to the terminal on the USB side, whichever direction the stream has.
        for (uint8_t b : {uint8_t(7), kCsInterface, uint8_t(1), usbTerminalId(index), uint8_t(1)})
            w.u8(b);
        w.u16(0x0001); // PCM
        writeFormat(w, s.formats[a]);
        writeEndpoint(w, address, s.formats[a]);
    }
}

std::vector<uint8_t> buildConfiguration(const ConfigurationPlan& plan, uint8_t value) {
    ByteWriter w;
    for (uint8_t b : {uint8_t(9), kConfigurationType})
        w.u8(b);
    w.u16(0);
    uint8_t interfaces = plan.vendorOnly ? 1 : uint8_t(1 + plan.streams.size());
    for (uint8_t b : {interfaces, value, uint8_t(0), uint8_t(0x80), uint8_t(50)})
        w.u8(b);
    if (plan.vendorOnly) {
        writeInterface(w, 0, 0, 0, kVendorClass, 0);
    } else {
        writeAudioControl(w, plan);
        for (size_t i = 0; i < plan.streams.size(); ++i)
            writeStream(w, plan.streams[i], i, uint8_t(i + 1));
    }
    // Bytes 2 and 3 hold the total length of everything in the configuration, header included,
    // which was written as zero above.
    w.patch16(2, uint16_t(w.size()));
    return w.take();
}

} // namespace

uint16_t isoPacketSize(const AudioFormat& format) {
    uint32_t top = format.continuous ? format.highestRate : 0;
    for (uint32_t rate : format.rates)
        top = std::max(top, rate);
    // Rounds up to whole frames per millisecond before adding the spare one: 44100 Hz gives 45 + 1
    // = 46 frames, which for stereo in two-byte subframes is 184 bytes.
    uint32_t framesPerPacket = (top + 999) / 1000 + 1;
    return uint16_t(framesPerPacket * format.channels * subframeBytes(format.bitResolution));
}

UsbDescriptors buildDescriptors(const DeviceIdentity& identity, const std::vector<ConfigurationPlan>& plans) {
    ByteWriter d;
    for (uint8_t b : {uint8_t(18), kDeviceType})
        d.u8(b);
    d.u16(0x0110);
    for (uint8_t b : {uint8_t(0), uint8_t(0), uint8_t(0), identity.maxPacketSize0})
        d.u8(b);
    d.u16(identity.vendorId);
    d.u16(identity.productId);
    d.u16(identity.bcdDevice);
    for (uint8_t b : {uint8_t(1), uint8_t(2), uint8_t(0), uint8_t(plans.size())})
        d.u8(b);
    UsbDescriptors out;
    out.device = d.take();
    // Configuration values start at 1, as zero stands for the unconfigured state.
    for (size_t i = 0; i < plans.size(); ++i)
        out.configurations.push_back(buildConfiguration(plans[i], uint8_t(i + 1)));
    return out;
}

} // namespace sim
