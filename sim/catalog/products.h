#pragma once

// The catalogue of every device the simulation can plug in: one row per product with its USB
// identity, its names and its personalities (the audio interface has one per hardware mode; every
// other product has one, mode 0). Built once on first use and read-only afterwards, so any thread
// may read it.

#include "sim/usb/audio_formats.h"
#include "sim/usb/descriptor_writer.h"

#include <string>
#include <string_view>
#include <vector>

namespace sim {

enum class Family {
    Arcus,
    TarvoUnit4,
    TarvoUnit5,
    Quillen,
    ShortTransfer,
    NameOverride,
    BigEndian,
    SplitOrder,
    Plain // a class-compliant device of no family
};

// The format the kernel driver stand-in starts a device in.
struct DefaultFormat {
    uint32_t rate = 0;
    uint32_t inputChannels = 0;
    uint32_t inputBits = 0;
    uint32_t outputChannels = 0;
    uint32_t outputBits = 0;
    uint32_t configuration = 0;
};

struct Personality {
    int mode = 0; // the interface's hardware mode 1..6; 0 for products with a single personality
    uint16_t productId = 0;
    std::vector<ConfigurationPlan> configurations;

    bool isFirmwareUpdate() const { return configurations.size() == 1 && configurations[0].vendorOnly; }
};

struct Product {
    std::string shortName; // arcus12, arcus12boot, tarvo4, tarvo5, quillen, quillen_c1, ...
    Family family = Family::Arcus;
    uint16_t vendorId = 0;
    std::string deviceName;   // IOCTL_KZ_GET_DEVICE_NAME
    std::string productName;  // IOCTL_KZ_GET_PRODUCT_NAME
    std::string friendlyName; // the audio interface's friendly name
    std::vector<Personality> personalities;
};

const std::vector<Product>& productCatalogue();
const Product* findProduct(std::string_view shortName);
// The personality of a mode; mode 0 picks a single-personality product's only one.
const Personality* findPersonality(const Product& product, int mode);

UsbDescriptors descriptorsOf(const Product& product, const Personality& personality);

// 48 kHz and 24 bit where the first configuration offers them, else its first format per direction.
DefaultFormat defaultFormatOf(const Personality& personality);

} // namespace sim
