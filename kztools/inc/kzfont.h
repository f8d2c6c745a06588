#pragma once

// KzFont: the description of the font a dialog paints its text in. Plain value; the painter makes
// the system font from it while it paints.

#include "kztools/inc/kzstring.h"

#include <cstdint>

class KzByteBuffer;

struct KzFont {
    KzString face{"MS Sans Serif"};
    int32_t height = 8; // character height in pixels
    uint8_t bold = 1;
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeout = 0;

    // Stream form: face (string), height (32-bit), bold, italic, underline, strikeout (booleans).
    void write(KzByteBuffer& buffer) const;
    // Fields that are missing from the buffer keep their values.
    void read(KzByteBuffer& buffer);
};
