/*
 * Assembles the simulated products from small helpers that turn rate lists into formats, formats
 * into configurations and configurations into catalogue rows, then answers lookups in the finished
 * table. findProduct and findPersonality hand out pointers into that one table, and descriptorsOf
 * and defaultFormatOf work from what they found. The order of entries matters: the starting format
 * comes from a personality's first configuration, and where no format is preferred, from the first
 * one listed for a direction.
 */
#include "sim/catalog/products.h"

#include "sim/usb/usb_ids.h"

#include <algorithm>

namespace sim {

namespace {

using enum Direction;

// Rate lists are kept in ascending order because fmt takes the first and last entries as the
// format's lowest and highest rate.
const std::vector<uint32_t> kRatesTo96k{44100, 48000, 88200, 96000};
const std::vector<uint32_t> kRates48k{48000};
const std::vector<uint32_t> kRatesCd48{44100, 48000};
const std::vector<uint32_t> kRatesHigh{88200, 96000};

// The list must not be empty. The bounds are read before the list is moved away: kRatesTo96k gives
// 44100 and 96000.
AudioFormat fmt(uint8_t channels, uint8_t bits, std::vector<uint32_t> rates) {
    AudioFormat f;
    f.channels = channels;
    f.bitResolution = bits;
    f.lowestRate = rates.front();
    f.highestRate = rates.back();
    f.rates = std::move(rates);
    return f;
}

// The rate list stays empty for a continuous range, so code that looks for a rate must test the
// continuous flag first, as offers and pickFormat do.
AudioFormat rangeFmt(uint8_t channels, uint8_t bits, uint32_t low, uint32_t high) {
    AudioFormat f;
    f.channels = channels;
    f.bitResolution = bits;
    f.continuous = true;
    f.lowestRate = low;
    f.highestRate = high;
    return f;
}

// Output comes first, then input. An empty list still adds its stream, just without formats, which
// the noformat product relies on.
ConfigurationPlan duplex(std::vector<AudioFormat> out, std::vector<AudioFormat> in) {
    ConfigurationPlan c;
    c.streams.push_back(StreamPlan{HostToDevice, std::move(out)});
    c.streams.push_back(StreamPlan{DeviceToHost, std::move(in)});
    return c;
}

// Each hardware mode appears under its own product id. Mode 5 alone has two configurations, and
// its low-rate one comes first, so the mode starts with 6 outputs and 2 inputs at 48 kHz and 24
// bits.
std::vector<Personality> arcusModes() {
    ConfigurationPlan record;
    record.streams.push_back(StreamPlan{DeviceToHost, {fmt(2, 24, kRatesTo96k)}});
    ConfigurationPlan playback;
    playback.streams.push_back(StreamPlan{HostToDevice, {fmt(2, 24, kRatesTo96k)}});
    ConfigurationPlan asioLow = duplex({fmt(6, 16, kRatesCd48), fmt(6, 24, kRatesCd48)},
                                       {fmt(2, 16, kRatesCd48), fmt(2, 24, kRatesCd48)});
    // No streams are added: a single vendor-only configuration is what
    // Personality::isFirmwareUpdate tests for, and defaultFormatOf finds no format in it and
    // returns zeros.
    ConfigurationPlan update;
    update.vendorOnly = true;
    return {
        {1, usbid::kArcusMode1, {record}},
        {2, usbid::kArcusMode2, {playback}},
        {3, usbid::kArcusMode3, {duplex({fmt(2, 24, kRates48k)}, {fmt(2, 24, kRates48k)})}},
        {4, usbid::kArcusMode4, {duplex({fmt(6, 16, kRates48k)}, {fmt(2, 16, kRates48k)})}},
        {5, usbid::kArcusMode5, {asioLow, duplex({fmt(2, 24, kRatesHigh)}, {fmt(2, 24, kRatesHigh)})}},
        {6, usbid::kArcusMode6, {update}},
    };
}

Personality single(uint16_t productId, ConfigurationPlan config) {
    return {0, productId, {std::move(config)}};
}

// Works on its own copy of the plan. Selector 0 means no selector unit and leaves the input count
// at 0; any other number declares three inputs.
ConfigurationPlan withUnits(ConfigurationPlan c, std::vector<uint8_t> units, uint8_t selector = 0) {
    c.featureUnits = std::move(units);
    c.selectorUnit = selector;
    c.selectorInputs = selector ? 3 : 0;
    return c;
}

ConfigurationPlan stereo(uint8_t bits, const std::vector<uint32_t>& rates) {
    return duplex({fmt(2, bits, rates)}, {fmt(2, bits, rates)});
}

// The name is copied, not moved, because three fields are built from it: "Split 96" becomes the
// device and product name, and "Split 96 Audio" the friendly name.
Product make(std::string shortName, Family family, uint16_t vendor, std::string name,
             std::vector<Personality> personalities) {
    Product p;
    p.shortName = std::move(shortName);
    p.family = family;
    p.vendorId = vendor;
    p.deviceName = name;
    p.productName = name;
    p.friendlyName = name + " Audio";
    p.personalities = std::move(personalities);
    return p;
}

std::vector<Product> buildCatalogue() {
    using namespace usbid;
    // The unit numbers are those QuillenHardware answers on: 2 for output, 8, 10 and 11 for the
    // inputs, 12 for the selector. The three Quillen rows share this plan and differ in their ids
    // and names.
    const auto quillen = withUnits(stereo(16, kRatesCd48), {2, 8, 10, 11}, 12);
    // Output lists 16 bits first, yet the device starts at 24 bits, since pickFormat prefers a
    // 24-bit format with 48 kHz wherever it stands in the list.
    const auto shortStereo =
        duplex({fmt(2, 16, kRatesCd48), fmt(2, 24, kRatesCd48)}, {fmt(2, 24, kRatesCd48)});
    const auto shortEight = duplex({fmt(8, 24, kRatesCd48)}, {fmt(2, 24, kRatesCd48)});
    // With no 24-bit format to prefer, pickFormat falls back to this one; 48000 is the inclusive
    // upper end of the range, so the device starts at 48 kHz and 16 bits.
    const auto ranged = duplex({rangeFmt(2, 16, 8000, 48000)}, {rangeFmt(2, 16, 8000, 48000)});
    // Two channels at 44.1 and 48 kHz, but a single channel at 96 kHz, in both directions.
    const auto split =
        duplex({fmt(2, 24, kRatesCd48), fmt(1, 24, {96000})}, {fmt(2, 24, kRatesCd48), fmt(1, 24, {96000})});
    // The only device streaming 20 or 32-bit samples; it starts at 20 bits, its first format.
    const auto wide = duplex({fmt(2, 20, kRates48k), fmt(2, 32, kRates48k)},
                             {fmt(2, 20, kRates48k), fmt(2, 32, kRates48k)});
    // Ten channels each way: the driver streams the first 8 of every frame.
    const auto ten = duplex({fmt(10, 16, kRatesCd48)}, {fmt(10, 16, kRatesCd48)});
    // Three configurations: 6 outputs at 44.1 and 48 kHz; 2 or 4 outputs at 48 kHz; 16 bits at 96 kHz.
    const std::vector<ConfigurationPlan> three = {
        duplex({fmt(6, 24, kRatesCd48)}, {fmt(2, 24, kRatesCd48)}),
        duplex({fmt(2, 24, kRates48k), fmt(4, 24, kRates48k)}, {fmt(2, 24, kRates48k)}),
        duplex({fmt(2, 16, {96000})}, {fmt(2, 16, {96000})}),
    };
    // Streaming interfaces whose only alternate setting carries no format.
    const auto none = duplex({}, {});
    std::vector<Product> all;
    all.push_back(make("arcus12", Family::Arcus, kArcusVendor, "ARCUS 12 USB", arcusModes()));
    ConfigurationPlan update;
    update.vendorOnly = true;
    // Being the product's only personality, it is found by findPersonality under mode 0 as well as
    // under mode 6.
    all.push_back(
        make("arcus12boot", Family::Arcus, kArcusVendor, "ARCUS 12 USB", {{6, kArcusBootLoader, {update}}}));
    // Feature unit 4 here and 5 in the next row are the units through which the host reaches
    // TarvoHardware.
    all.push_back(make("tarvo4", Family::TarvoUnit4, kVendorA, "Tarvo Four",
                       {single(kTarvoUnit4, withUnits(stereo(24, kRatesTo96k), {4}))}));
    all.push_back(make("tarvo5", Family::TarvoUnit5, kVendorA, "Tarvo Five",
                       {single(kTarvoUnit5, withUnits(stereo(24, kRatesTo96k), {5}))}));
    all.push_back(make("quillen", Family::Quillen, kVendorB, "Quillen Mix", {single(kQuillenB, quillen)}));
    all.push_back(
        make("quillen_c1", Family::Quillen, kVendorC, "Quillen Mix C1", {single(kQuillenC1, quillen)}));
    all.push_back(
        make("quillen_c2", Family::Quillen, kVendorC, "Quillen Mix C2", {single(kQuillenC2, quillen)}));
    all.push_back(
        make("short1", Family::ShortTransfer, kVendorA, "Short One", {single(kShort1, shortStereo)}));
    all.push_back(
        make("short2", Family::ShortTransfer, kVendorA, "Short Two", {single(kShort2, shortStereo)}));
    all.push_back(
        make("short3", Family::ShortTransfer, kVendorA, "Short Eight A", {single(kShort3, shortEight)}));
    all.push_back(
        make("short4", Family::ShortTransfer, kVendorA, "Short Eight B", {single(kShort4, shortEight)}));
    all.push_back(
        make("vantrel", Family::NameOverride, kVendorD, "USB Audio CODEC", {single(kVantrel, ranged)}));
    all.push_back(
        make("orsalin", Family::NameOverride, kVendorD, "USB Audio DAC", {single(kOrsalin, ranged)}));
    all.push_back(make("bigendian", Family::BigEndian, kVendorE, "Endian 24",
                       {single(kBigEndian, stereo(24, kRatesTo96k))}));
    all.push_back(make("splitorder", Family::SplitOrder, kVendorF, "Split 96", {single(kSplitOrder, split)}));
    all.push_back(make("wide", Family::Plain, kVendorG, "Wide Range", {single(kWideRange, wide)}));
    all.push_back(make("ten", Family::Plain, kVendorG, "Ten Channels", {single(kTenChannels, ten)}));
    // Written out because single wraps just one configuration. The device starts in the first of
    // the three, with 6 outputs and 2 inputs at 48 kHz.
    all.push_back(
        make("threeconf", Family::Plain, kVendorG, "Three Ways", {{0, kThreeConfigurations, three}}));
    all.push_back(make("noformat", Family::Plain, kVendorG, "No Format", {single(kNoFormat, none)}));
    // Index 0 is arcus12 because it is pushed first; a row placed ahead of it would receive this
    // name instead.
    all[0].friendlyName = "ARCUS 12 USB Audio";
    return all;
}

// Returns the first 24-bit format that offers 48 kHz in the given direction, else the direction's
// first format, else null. The pointer refers into config and is good only while config lives.
const AudioFormat* pickFormat(const ConfigurationPlan& config, Direction direction) {
    const AudioFormat* first = nullptr;
    for (const auto& stream : config.streams) {
        if (stream.direction != direction)
            continue;
        for (const auto& f : stream.formats) {
            if (!first)
                first = &f;
            if (f.bitResolution == 24 && (f.continuous ? f.lowestRate <= 48000 && 48000 <= f.highestRate
                                                       : std::ranges::count(f.rates, 48000u) > 0))
                return &f;
        }
    }
    return first;
}

// Both ends of a continuous range count as offered; a listed format must contain the exact rate.
bool offers(const AudioFormat& f, uint32_t rate) {
    return f.continuous ? f.lowestRate <= rate && rate <= f.highestRate
                        : std::ranges::count(f.rates, rate) > 0;
}

} // namespace

const std::vector<Product>& productCatalogue() {
    // Never destroyed: plugged devices refer to their products, and the world's watcher serves
    // them until it is joined, after the exit handlers have begun.
    static const auto* catalogue = new std::vector<Product>(buildCatalogue());
    return *catalogue;
}

// The match is exact, including case, and an unknown name gives null.
const Product* findProduct(std::string_view shortName) {
    for (const auto& p : productCatalogue())
        if (p.shortName == shortName)
            return &p;
    return nullptr;
}

// Mode 0 on arcus12 gives null, since it has six personalities and none is numbered 0. A nonzero
// mode must match exactly, even when there is only one personality.
const Personality* findPersonality(const Product& product, int mode) {
    for (const auto& p : product.personalities)
        if (p.mode == mode || (mode == 0 && product.personalities.size() == 1))
            return &p;
    return nullptr;
}

// The vendor id comes from the product and the product id from the personality, so changing mode
// changes only the latter. The personality must belong to the product; this is not checked.
UsbDescriptors descriptorsOf(const Product& product, const Personality& personality) {
    DeviceIdentity id;
    id.vendorId = product.vendorId;
    id.productId = personality.productId;
    return buildDescriptors(id, personality.configurations);
}

// Only the first configuration is examined, so the configuration field keeps its 0.
DefaultFormat defaultFormatOf(const Personality& personality) {
    DefaultFormat d;
    if (personality.configurations.empty())
        return d;
    const auto& config = personality.configurations.front();
    const AudioFormat* out = pickFormat(config, Direction::HostToDevice);
    const AudioFormat* in = pickFormat(config, Direction::DeviceToHost);
    // One rate serves both directions. It is taken from the input format if there is one, and from
    // the output format for playback-only modes such as Arcus mode 2.
    const AudioFormat* any = in ? in : out;
    if (!any)
        return d;
    // Without 48 kHz the lowest rate is used: a format listing 88200 and 96000 would start at
    // 88200.
    d.rate = offers(*any, 48000) ? 48000 : any->lowestRate;
    // A direction without a format keeps 0 channels and 0 bits, as the output side does in Arcus
    // mode 1.
    if (in) {
        d.inputChannels = in->channels;
        d.inputBits = in->bitResolution;
    }
    if (out) {
        d.outputChannels = out->channels;
        d.outputBits = out->bitResolution;
    }
    return d;
}

} // namespace sim
