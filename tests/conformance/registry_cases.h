#pragma once

// The registry cases: one call sequence in a sandbox key, each step with the answer Windows gives
// (status codes as numbers, sizes in bytes). One table for the run against the stand-in and the
// run under Wine. The steps run in order; later ones may rely on what earlier ones made.

#include "platform/registry/registry.h"

#include <string>
#include <vector>

namespace conformance {

struct RegistryCase {
    const char* id;
    std::string (*run)(platform::registry::Key sandbox);
    const char* windows;
    const char* wine = nullptr; // Wine's answer where it is known to depart from Windows
};

// HKEY_CURRENT_USER\Software\ArcusConformance
inline constexpr const char* kSandbox = "Software\\ArcusConformance";

const std::vector<RegistryCase>& registryCases();

} // namespace conformance
