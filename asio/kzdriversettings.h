#pragma once

// The driver's persistent settings under HKEY_LOCAL_MACHINE\SOFTWARE\ASIO\Arcus 12 USB ASIO\Settings.
// Missing or out-of-range values take their defaults without complaint.
//
// Threads: host threads (driver creation, getChannelInfo, the settings panel).

#include "asio/kzregistrykey.h"

#include <cstdint>

inline constexpr const char* kSettingsKeyPath = "SOFTWARE\\ASIO\\Arcus 12 USB ASIO\\Settings";

struct KzDriverSettings {
    bool dithering = false;
    int32_t resolution = 16;     // host sample width in bits: 16, 24 or 32
    int32_t performanceMode = 4; // 1..5
};

// What a new driver object starts with. The validated resolution is written back at once, so the
// settings panel and the next object find a valid value.
KzDriverSettings loadDriverSettings(const KzRegistryKey& key);

// Read at every call, so a change applies without a new driver object.
bool readSwapLsbMsb(const KzRegistryKey& key);

// 16, 24 or 32 as given; anything else 16.
int32_t validResolution(uint32_t bits);
