/*
 * Reads the driver's settings from the registry so that a missing value and an invalid one end at
 * the same default.
 */
#include "asio/kzdriversettings.h"

#include "asio/kzperformance.h"

namespace {

// Only a stored 1 counts as set; 2 reads as false.
bool readFlag(const KzRegistryKey& key, const char* name) {
    uint32_t value = 0;
    return key.readDword(name, &value) && value == 1;
}

} // namespace

int32_t validResolution(uint32_t bits) {
    return bits == 16 || bits == 24 || bits == 32 ? static_cast<int32_t>(bits) : 16;
}

KzDriverSettings loadDriverSettings(const KzRegistryKey& key) {
    KzDriverSettings settings;
    settings.dithering = readFlag(key, "UseDithering");

    uint32_t value = 0;
    // A failed read passes 0, which validResolution turns into 16.
    settings.resolution = validResolution(key.readDword("Resolution", &value) ? value : 0);
    key.writeDword("Resolution", static_cast<uint32_t>(settings.resolution));

    // Cleared because the variable still holds the resolution.
    value = 0;
    bool haveMode = key.readDword("PerformanceMode", &value) && value >= 1 && value <= 5;
    settings.performanceMode = haveMode ? static_cast<int32_t>(value) : kDefaultPerformanceMode;
    return settings;
}

bool readSwapLsbMsb(const KzRegistryKey& key) {
    return readFlag(key, "SwapLSBMSB");
}
