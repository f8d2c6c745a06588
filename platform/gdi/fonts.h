#pragma once

// Where font face names lead: the font file a face name resolves to on this machine.
// Threads: any thread.

#include "platform/base/error.h"
#include "platform/gdi/objects.h"

#include <filesystem>

namespace platform {

// The file that draws `spec`'s face (bold and italic taken into account when a separate file
// exists); an error when no font file can be found at all.
ErrorOr<std::filesystem::path> resolveFontFile(const FontSpec& spec);

} // namespace platform
