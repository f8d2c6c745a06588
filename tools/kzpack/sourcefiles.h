#pragma once

// Readers of the settings panel's editable resource sources (resources/): the palette, the texts
// and the pictures. Each reports what is wrong with a file by line or field, and reads nothing
// past the data it was given.

#include "kztools/inc/kzcolor.h"
#include "platform/base/error.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kzpack {

struct PaletteEntry {
    int index;
    KzColor colour;
};

struct StringEntry {
    uint32_t id;
    std::string name;
    std::string text;
};

// A picture as the store keeps it: bottom-up rows of blue, green, red and one unused byte.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
};

struct BitmapEntry {
    uint32_t id;
    std::string name;
    Picture picture;
};

// "index red green blue role" per line; every index 0..14 exactly once.
platform::ErrorOr<std::vector<PaletteEntry>> readPalette(const std::filesystem::path& path);
// "id name text" per line, \r and \\ escaped in the text; ids unique.
platform::ErrorOr<std::vector<StringEntry>> readStrings(const std::filesystem::path& path);
// Every "<id>_<name>.bmp" in the folder, in id order.
platform::ErrorOr<std::vector<BitmapEntry>> readBitmaps(const std::filesystem::path& folder);

// Uncompressed 24- or 32-bit .bmp data, bottom-up or top-down.
platform::ErrorOr<Picture> decodeBmp(const std::vector<uint8_t>& file);
// The escapes of a text: \r carriage return, \n line feed, \\ backslash.
platform::ErrorOr<std::string> unescape(const std::string& text);

} // namespace kzpack
