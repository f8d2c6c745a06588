#pragma once

// Installs the outside RIAA filter into the current machine as `machine filter install riaa`
// does: its library copied to its place on the machine's drive and registered by its own
// DllRegisterServer. `library` is the built riaaeq.dll. Test thread only.

#include <string>

namespace arcus_test {

// Failures are reported to the running test.
void installRiaaFilter(const std::string& library);

} // namespace arcus_test
