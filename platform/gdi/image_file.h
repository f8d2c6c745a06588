#pragma once

// Pictures on disk: loading .bmp and .png files into bitmaps, saving surfaces as PNG.
// Threads: any thread.

#include "platform/base/error.h"
#include "platform/gdi/objects.h"

#include <filesystem>

namespace platform {

class Surface;

// A 32-bit bitmap with the picture in `path` (a host path), or null when the file is missing or
// is no uncompressed 24/32-bit BMP or PNG. The caller owns the bitmap (deleteObject).
GdiHandle loadImageFile(const std::filesystem::path& path);

ErrorOr<void> writePng(const Surface& surface, const std::filesystem::path& path);

} // namespace platform
