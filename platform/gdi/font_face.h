#pragma once

// A font object made drawable: a face file, a pixel size, and a cairo scaled font with
// antialiasing off and full hinting, so glyphs come out as crisp 1-bit shapes at whole-pixel
// advances like the old bitmap fonts.
//
// Ownership: shared and immutable once made; the font object holding it keeps it alive.
// Threads: any thread (cairo scaled fonts lock themselves).

#include "platform/base/error.h"
#include "platform/gdi/objects.h"

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

typedef struct _cairo_scaled_font cairo_scaled_font_t;

namespace platform::gdi {

struct FaceFile {
    std::filesystem::path path;
    int index = 0;
    bool scalable = true;
    bool bold = false;
    bool italic = false;
    std::vector<int> strikes; // pixel sizes of a bitmap-only face
    double ascender = 0.8;    // per em
    double descender = 0.2;   // per em, positive
};

ErrorOr<FaceFile> resolveFace(const std::string& face, bool bold, bool italic);

// A glyph placed relative to the start of the text on its baseline.
struct PlacedGlyph {
    unsigned long index;
    int x;
};

class RealizedFont {
public:
    static ErrorOr<std::shared_ptr<const RealizedFont>> realize(const FontSpec& spec);
    ~RealizedFont();
    RealizedFont(const RealizedFont&) = delete;
    RealizedFont& operator=(const RealizedFont&) = delete;

    int ascent() const { return m_ascent; }
    int descent() const { return m_descent; }
    int cellHeight() const { return m_ascent + m_descent; }
    bool syntheticBold() const { return m_syntheticBold; }
    bool underline() const { return m_underline; }
    bool strikeout() const { return m_strikeout; }
    cairo_scaled_font_t* scaledFont() const { return m_font; }

    // Text is 8-bit, one character a byte.
    int width(std::string_view text) const;
    std::vector<PlacedGlyph> layout(std::string_view text) const;

private:
    RealizedFont() = default;
    cairo_scaled_font_t* m_font = nullptr;
    int m_ascent = 0;
    int m_descent = 0;
    bool m_syntheticBold = false;
    bool m_underline = false;
    bool m_strikeout = false;
};

} // namespace platform::gdi
