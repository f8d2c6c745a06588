#pragma once

// Reads uncompressed 24- and 32-bit BMP files. Every size and offset in the file is checked
// against the data before use. Pure function; any thread.

#include "platform/base/error.h"
#include "platform/gdi/surface.h"

#include <cstdint>
#include <memory>
#include <span>

namespace platform::gdi {

ErrorOr<std::shared_ptr<Surface>> readBmp(std::span<const std::uint8_t> file);

} // namespace platform::gdi
