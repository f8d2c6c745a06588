/*
 * Walks each configuration's bytes descriptor by descriptor, using the length byte at the front of
 * each to reach the next. An interface descriptor opens an alternate setting, and the format and
 * endpoint descriptors after it are stored in that setting until the next interface descriptor.
 * The first error ends the whole parse, so a caller gets a complete ParsedDevice or none. Other
 * kinds of descriptor are stepped over.
 */
#include "sim/usb/descriptor_parser.h"

#include <span>

namespace sim {

using platform::Error;
using platform::ErrorOr;

namespace {

constexpr uint8_t kInterfaceType = 4;
constexpr uint8_t kEndpointType = 5;
constexpr uint8_t kCsInterface = 0x24;
constexpr uint8_t kAudioStreaming = 2;
constexpr uint8_t kFormatTypeSubtype = 2;

uint16_t le16(std::span<const uint8_t> b, size_t at) {
    return uint16_t(b[at] | b[at + 1] << 8);
}
uint32_t le24(std::span<const uint8_t> b, size_t at) {
    return b[at] | b[at + 1] << 8 | uint32_t(b[at + 2]) << 16;
}

// A rate count of zero marks a continuous range, stored as two 3-byte values, so such a descriptor
// needs 8 + 6 = 14 bytes, the same as one listing two rates.
ErrorOr<AudioFormat> parseFormat(std::span<const uint8_t> d) {
    if (d.size() < 8 || d[3] != 1)
        return Error("format descriptor is not a complete Format Type I");
    AudioFormat f;
    f.channels = d[4];
    f.bitResolution = d[6];
    uint8_t rateCount = d[7];
    f.continuous = rateCount == 0;
    size_t needed = 8 + 3 * size_t(f.continuous ? 2 : rateCount);
    if (d.size() < needed)
        return Error("format descriptor is shorter than its rates");
    if (f.continuous) {
        f.lowestRate = le24(d, 8);
        f.highestRate = le24(d, 11);
        return f;
    }
    for (uint8_t i = 0; i < rateCount; ++i)
        f.rates.push_back(le24(d, 8 + 3 * i));
    f.lowestRate = f.rates.front();
    f.highestRate = f.rates.back();
    return f;
}

ParsedAlternateSetting* addAlternate(ParsedConfiguration& config, std::span<const uint8_t> d) {
    ParsedInterface* iface = nullptr;
    // The alternate settings of one interface come as separate interface descriptors with the same
    // number, so they are gathered under one ParsedInterface.
    for (auto& candidate : config.interfaces)
        if (candidate.number == d[2])
            iface = &candidate;
    if (!iface) {
        config.interfaces.push_back(ParsedInterface{d[2], {}});
        iface = &config.interfaces.back();
    }
    ParsedAlternateSetting alt;
    alt.alternateSetting = d[3];
    alt.interfaceClass = d[5];
    alt.interfaceSubClass = d[6];
    iface->alternateSettings.push_back(alt);
    // Points into the vector and holds until the next setting is added to this interface, at which
    // point parseOne replaces it.
    return &iface->alternateSettings.back();
}

ErrorOr<void> parseOne(ParsedConfiguration& config, ParsedAlternateSetting*& current,
                       std::span<const uint8_t> d) {
    if (d[1] == kInterfaceType) {
        if (d.size() < 9)
            return Error("interface descriptor too short");
        current = addAlternate(config, d);
        return {};
    }
    // Descriptors before the first interface have no setting to belong to and are skipped.
    if (!current)
        return {};
    if (d[1] == kCsInterface && d.size() > 2 && d[2] == kFormatTypeSubtype &&
        current->interfaceSubClass == kAudioStreaming) {
        current->format = TRY(parseFormat(d));
        return {};
    }
    if (d[1] == kEndpointType) {
        if (d.size() < 7)
            return Error("endpoint descriptor too short");
        current->endpoints.push_back(ParsedEndpoint{d[2], le16(d, 4)});
    }
    return {};
}

ErrorOr<ParsedConfiguration> parseConfiguration(std::span<const uint8_t> bytes) {
    if (bytes.size() < 9 || bytes[0] < 9 || bytes[1] != 2)
        return Error("not a configuration descriptor");
    size_t total = le16(bytes, 2);
    if (total > bytes.size() || total < 9)
        return Error("configuration total length runs past the data");
    ParsedConfiguration config;
    config.value = bytes[5];
    ParsedAlternateSetting* current = nullptr;
    for (size_t at = bytes[0]; at < total;) {
        size_t length = bytes[at];
        // A length below two would leave no type byte for parseOne to read, and zero would keep
        // the loop in place for ever.
        if (length < 2 || at + length > total)
            return Error("descriptor length runs past the configuration");
        TRY(parseOne(config, current, bytes.subspan(at, length)));
        at += length;
    }
    return config;
}

} // namespace

ErrorOr<ParsedDevice> parseDescriptors(const UsbDescriptors& raw) {
    const auto& d = raw.device;
    if (d.size() < 18 || d[0] != 18 || d[1] != 1)
        return Error("not a device descriptor");
    ParsedDevice device;
    device.maxPacketSize0 = d[7];
    device.vendorId = le16(d, 8);
    device.productId = le16(d, 10);
    for (const auto& config : raw.configurations)
        device.configurations.push_back(TRY(parseConfiguration(config)));
    return device;
}

} // namespace sim
