#pragma once

// The folder of the platform library itself: the machine's "system libraries" and what ships
// with them (the simulated kernel, the in-box drivers, the plain Windows tree) live there.
//
// Threads: any thread.

#include <filesystem>

namespace platform {

// Empty when the loader cannot say.
std::filesystem::path platformLibraryFolder();

} // namespace platform
