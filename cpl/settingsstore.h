#pragma once

// The control panel's per-user settings: 32-bit numbers in one registry key of the current user.
// Open only remembers the key; each read and write opens and closes it again, so that a store that
// cannot be read gives the callers' defaults and one that cannot be written loses the change
// silently. The registry ignores letter case, so the product part of the path may be written
// "Arcus 12" or "ARCUS 12": both name the one key.
//
// Threads: the control panel's main thread.

#include "platform/registry/registry.h"

#include <cstdint>
#include <optional>
#include <string>

namespace cpl {

constexpr const char* kSettingsPath = "Software\\Veltrona Electronic GmbH\\Arcus 12\\ControlPanel";

class SettingsStore {
public:
    void Open(platform::registry::Key root, std::string path);

    // Missing when the key cannot be opened, the value does not exist or is not a 4-byte number.
    std::optional<std::uint32_t> Read(const std::string& name) const;
    // Creates the key when it does not exist yet. False when nothing was written.
    bool Write(const std::string& name, std::uint32_t number) const;

private:
    platform::registry::Key m_root = nullptr;
    std::string m_path;
};

} // namespace cpl
