/*
 * Turns raw USB descriptors into a fixed-size DescriptorBlock in one forward pass.
 * encodeDescriptorBlock clears the block and calls encode, which checks the device descriptor and
 * walks each configuration through readConfiguration. A Reader carries the context between
 * descriptors: an interface descriptor selects the setting that later format and endpoint
 * descriptors fill. Parts without room in the block are still checked, so damage there fails the
 * whole call too.
 */
#include "sim/kernel/descriptor_block.h"

#include <cstring>

namespace sim {

namespace {

using namespace kzaudio;

constexpr std::uint8_t kConfigurationType = 2;
constexpr std::uint8_t kInterfaceType = 4;
constexpr std::uint8_t kEndpointType = 5;
constexpr std::uint8_t kCsInterface = 0x24;
constexpr std::uint8_t kAudioStreaming = 2;
constexpr std::uint8_t kFormatTypeSubtype = 2;

// Low byte first: 0x44, 0xAC gives 0xAC44, or 44100.
std::uint16_t le16(const std::uint8_t* b) {
    return std::uint16_t(b[0] | b[1] << 8);
}
std::uint32_t le24(const std::uint8_t* b) {
    return b[0] | b[1] << 8 | std::uint32_t(b[2]) << 16;
}

// Where one configuration's descriptors land while it is read: the setting the last interface
// descriptor opened (null when it lies beyond the record's room) and that setting's subclass.
struct Reader {
    DescriptorConfiguration* out; // null: validated only (a configuration beyond the fourth)
    std::uint8_t numbers[kMaxInterfaces];
    DescriptorAlternateSetting* current = nullptr;
    bool open = false; // an interface descriptor came before
    std::uint8_t subClass = 0;
};

void openAlternate(Reader& r, const std::uint8_t* d) {
    r.open = true;
    // Noted even when the setting has no room, because readOne needs it to recognise the format
    // descriptors it still has to check.
    r.subClass = d[6];
    r.current = nullptr;
    if (!r.out)
        return;
    int index = 0;
    // Alternate settings of one interface share its number and land in the same entry, even if
    // other interfaces come between them. Entries of `numbers` are valid below interfaceCount
    // only.
    while (index < r.out->interfaceCount && r.numbers[index] != d[2])
        ++index;
    if (index == r.out->interfaceCount) {
        if (index == kMaxInterfaces)
            return;
        r.numbers[index] = d[2];
        ++r.out->interfaceCount;
    }
    DescriptorInterface& iface = r.out->interfaces[index];
    if (iface.alternateSettingCount == kMaxAlternateSettings)
        return;
    r.current = &iface.alternateSettings[iface.alternateSettingCount++];
}

bool readFormat(Reader& r, const std::uint8_t* d, std::size_t size) {
    if (size < 8 || d[3] != 1)
        return false;
    std::uint8_t rateCount = d[7];
    bool continuous = rateCount == 0;
    // Rates take three bytes each after the first eight: a continuous range needs 8 + 6 = 14
    // bytes, three discrete rates need 17.
    if (size < 8 + 3 * std::size_t(continuous ? 2 : rateCount))
        return false;
    if (!r.current)
        return true;
    DescriptorFormat& f = r.current->format;
    f = DescriptorFormat{};
    f.channels = d[4];
    f.bitResolution = d[6];
    f.continuous = continuous ? 1 : 0;
    if (continuous) {
        f.lowestRate = le24(d + 8);
        f.highestRate = le24(d + 11);
        return true;
    }
    f.lowestRate = le24(d + 8);
    // Taken from the last rate listed, even one beyond the room of `rates`. With 25 rates this
    // reads the 25th, while the loop below stores the first 20.
    f.highestRate = le24(d + 8 + 3 * (rateCount - 1));
    f.rateCount = rateCount < kMaxDiscreteRates ? rateCount : kMaxDiscreteRates;
    for (int i = 0; i < f.rateCount; ++i)
        f.rates[i] = le24(d + 8 + 3 * i);
    return true;
}

bool readOne(Reader& r, const std::uint8_t* d, std::size_t size) {
    if (d[1] == kInterfaceType) {
        if (size < 9)
            return false;
        openAlternate(r, d);
        return true;
    }
    // Descriptors ahead of the first interface belong to no setting and are skipped.
    if (!r.open)
        return true;
    // The subclass test is needed because subtype 2 means an input terminal in an audio control
    // interface, not a format.
    if (d[1] == kCsInterface && size > 2 && d[2] == kFormatTypeSubtype && r.subClass == kAudioStreaming)
        return readFormat(r, d, size);
    if (d[1] == kEndpointType) {
        if (size < 7)
            return false;
        if (r.current && r.current->endpointCount < kMaxEndpoints) {
            DescriptorEndpoint& e = r.current->endpoints[r.current->endpointCount++];
            e.address = d[2];
            e.maxPacketSize = le16(d + 4);
        }
    }
    return true;
}

bool readConfiguration(std::span<const std::uint8_t> bytes, DescriptorConfiguration* out) {
    if (bytes.size() < 9 || bytes[0] < 9 || bytes[1] != kConfigurationType)
        return false;
    std::size_t total = le16(bytes.data() + 2);
    // The configuration's own total sets the end of the walk; bytes after it are ignored.
    if (total > bytes.size() || total < 9)
        return false;
    Reader reader{out, {}};
    for (std::size_t at = bytes[0]; at < total;) {
        std::size_t length = bytes[at];
        // A length of 0 would keep the loop in place forever, and readOne needs the type byte at
        // d[1], so 2 is the minimum.
        if (length < 2 || at + length > total || !readOne(reader, bytes.data() + at, length))
            return false;
        at += length;
    }
    return true;
}

bool encode(std::span<const std::uint8_t> d, std::span<const std::span<const std::uint8_t>> configurations,
            DescriptorBlock& block) {
    if (d.size() < 18 || d[0] != 18 || d[1] != 1)
        return false;
    block.vendorId = le16(d.data() + 8);
    block.productId = le16(d.data() + 10);
    for (std::size_t c = 0; c < configurations.size(); ++c) {
        DescriptorConfiguration* out = c < kMaxConfigurations ? &block.configurations[c] : nullptr;
        if (!readConfiguration(configurations[c], out))
            return false;
        if (out)
            ++block.configurationCount;
    }
    return true;
}

} // namespace

bool encodeDescriptorBlock(std::span<const std::uint8_t> device,
                           std::span<const std::span<const std::uint8_t>> configurations,
                           DescriptorBlock& block) {
    // The counts are only ever incremented while reading, so they have to start at zero.
    std::memset(&block, 0, sizeof block);
    if (encode(device, configurations, block))
        return true;
    // Reading may have filled part of the block before the damage showed, so it is cleared again.
    std::memset(&block, 0, sizeof block);
    return false;
}

} // namespace sim
