#pragma once

// The control panel's string table (its string resources), given to the framework when the
// application object is made.
//
// Threads: the main thread, before any other runs.

namespace cpl {

void registerProgramStrings();

} // namespace cpl
