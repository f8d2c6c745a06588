/*
 * Turns a font request (face name, weight, italic, height) into a cairo scaled font, then measures
 * and places text with it. resolveFace picks the file: first from the fixed table of old system
 * names, then the best installed match, then a fallback. describeFace reads from that file what
 * the size calculation and the bold and italic synthesis depend on. RealizedFont::realize builds
 * the scaled font, and GdiObject::realized runs that once per font object. width and layout must
 * widen synthetic bold alike, or measured and drawn text would drift apart.
 */
#include "platform/gdi/font_face.h"

#include "platform/gdi/fonts.h"
#include "platform/gdi/object_table.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <strings.h>

namespace platform::gdi {

namespace {

// The one place where face names of the old system meet font files. The classic system faces
// are served by the fonts packaged for running Windows programs (Debian package fonts-wine); all
// other names go to the installed faces. "MS Sans Serif" there is a bitmap face with 13, 16 and 20 pixel
// strikes, the same shapes as the old bitmap font; it has no bold file, so bold is synthesised.
const std::filesystem::path systemFaceFolder = "/usr/share/wine/fonts";

struct KnownFace {
    const char* name;
    const char* regular;
    const char* bold; // null: bold is synthesised
};

constexpr KnownFace knownFaces[] = {
    {"MS Sans Serif", "ms_sans_serif.ttf", nullptr},
    {"MS Shell Dlg", "ms_sans_serif.ttf", nullptr},
    {"System", "system.ttf", nullptr},
    {"Small Fonts", "small_fonts.ttf", nullptr},
    {"Tahoma", "tahoma.ttf", "tahomabd.ttf"},
    {"Courier", "courier.ttf", nullptr},
    {"Fixedsys", "fixedsys.ttf", nullptr},
    {"Marlett", "marlett.ttf", nullptr},
    {"Symbol", "symbol.ttf", nullptr},
    {"Wingdings", "wingding.ttf", nullptr},
    {"Webdings", "webdings.ttf", nullptr},
};

constexpr const char* fallbackFamily = "DejaVu Sans";

// Size used when a font asks for height 0.
constexpr int defaultPixelSize = 13;

std::mutex fontLookupMutex; // serialises FreeType set-up and the face index

// Names compare without regard to case. An entry counts only if its file is on disk; otherwise the
// result is empty and resolveFace goes on to the installed faces. Bold without a bold file yields
// the regular one, which realize later widens.
std::optional<std::filesystem::path> knownFaceFile(const std::string& face, bool bold) {
    for (const KnownFace& known : knownFaces) {
        if (strcasecmp(known.name, face.c_str()) != 0)
            continue;
        std::filesystem::path file = systemFaceFolder / (bold && known.bold ? known.bold : known.regular);
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec))
            return file;
    }
    return std::nullopt;
}

// One face of an installed font file.
struct InstalledFace {
    std::string family;
    std::filesystem::path path;
    int index = 0;
    bool bold = false;
    bool italic = false;
    bool plainStyle = true; // not condensed, light, etc.
};

bool isFontFile(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    for (const char* known : {".ttf", ".otf", ".ttc", ".pfb"}) {
        if (strcasecmp(ext.c_str(), known) == 0)
            return true;
    }
    return false;
}

bool isPlainStyle(const char* style) {
    for (const char* plain : {"Regular", "Book", "Normal", "Medium", "Bold", "Italic", "Oblique",
                              "Bold Italic", "Bold Oblique"}) {
        if (style && strcasecmp(style, plain) == 0)
            return true;
    }
    return false;
}

// A collection file holds several faces and tells their number only once one is open, so count
// starts at 1 and is corrected by the first face. A face that fails to open ends the file, but
// those already added stay.
void indexFile(FT_Library library, const std::filesystem::path& path, std::vector<InstalledFace>& out) {
    FT_Long count = 1;
    for (FT_Long i = 0; i < count; ++i) {
        FT_Face face = nullptr;
        if (FT_New_Face(library, path.c_str(), i, &face) != 0)
            return;
        count = face->num_faces;
        if (face->family_name)
            out.push_back({face->family_name, path, int(i), bool(face->style_flags & FT_STYLE_FLAG_BOLD),
                           bool(face->style_flags & FT_STYLE_FLAG_ITALIC), isPlainStyle(face->style_name)});
        FT_Done_Face(face);
    }
}

// The faces in the system font folders, indexed once with FreeType. fontconfig's own lookup is
// not used: it reads the host's configuration files, which makes results depend on the host and
// leaks memory inside fontconfig that the sanitizers of every program would report.
const std::vector<InstalledFace>& installedFaces() {
    // The initialiser runs once per process, even when several threads arrive together. Fonts
    // installed later are not noticed, and if FreeType fails to start, the empty list stays for
    // good.
    static const std::vector<InstalledFace> faces = [] {
        std::vector<std::filesystem::path> files;
        for (const char* folder : {"/usr/share/fonts", "/usr/local/share/fonts"}) {
            std::error_code ec;
            auto options = std::filesystem::directory_options::skip_permission_denied;
            for (auto it = std::filesystem::recursive_directory_iterator(folder, options, ec);
                 !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
                if (it->is_regular_file(ec) && isFontFile(it->path()))
                    files.push_back(it->path());
            }
        }
        // Directory order is unspecified; sorting makes ties in bestInstalled, and the first face
        // used as last resort, come out the same for the same set of files.
        std::sort(files.begin(), files.end());
        std::vector<InstalledFace> found;
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0)
            return found;
        for (const auto& file : files)
            indexFile(library, file, found);
        FT_Done_FreeType(library);
        return found;
    }();
    return faces;
}

const InstalledFace* bestInstalled(const std::string& family, bool bold, bool italic) {
    const InstalledFace* best = nullptr;
    int bestScore = 0;
    for (const InstalledFace& face : installedFaces()) {
        if (strcasecmp(face.family.c_str(), family.c_str()) != 0)
            continue;
        // Lower is better, and an odd style (4) outweighs wrong weight and slant together (2 + 1).
        // For bold upright, a plain regular face scores 2 and beats a condensed bold one at 4.
        // Ties keep the earlier face.
        int score = (face.bold != bold ? 2 : 0) + (face.italic != italic ? 1 : 0) + (face.plainStyle ? 0 : 4);
        if (!best || score < bestScore) {
            best = &face;
            bestScore = score;
        }
    }
    return best;
}

ErrorOr<std::pair<std::filesystem::path, int>> installedMatch(const std::string& face, bool bold,
                                                              bool italic) {
    const InstalledFace* found = bestInstalled(face, bold, italic);
    // Names no installed face carries fall back to the ordinary sans-serif face, then to any face.
    if (!found)
        found = bestInstalled(fallbackFamily, bold, italic);
    if (!found && !installedFaces().empty())
        found = &installedFaces().front();
    if (!found)
        return Error("no font file for face \"" + face + "\"");
    return std::pair{found->path, found->index};
}

ErrorOr<void> describeFace(FaceFile& out) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return Error("cannot start FreeType");
    FT_Face face = nullptr;
    if (FT_New_Face(library, out.path.c_str(), out.index, &face) != 0) {
        FT_Done_FreeType(library);
        return Error("cannot open font file " + out.path.string());
    }
    out.scalable = FT_IS_SCALABLE(face);
    out.bold = face->style_flags & FT_STYLE_FLAG_BOLD;
    out.italic = face->style_flags & FT_STYLE_FLAG_ITALIC;
    // y_ppem is in 1/64 pixel: 832 >> 6 gives a 13 pixel strike.
    for (int i = 0; i < face->num_fixed_sizes; ++i)
        out.strikes.push_back(int(face->available_sizes[i].y_ppem >> 6));
    // Bitmap-only faces can have no em size; the check avoids dividing by zero and leaves the
    // defaults of 0.8 and 0.2. FreeType counts the descender as negative below the baseline, hence
    // the sign change.
    if (face->units_per_EM > 0) {
        out.ascender = double(face->ascender) / face->units_per_EM;
        out.descender = -double(face->descender) / face->units_per_EM;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    // strikeFor calls front() on the strikes, so a face without outlines needs at least one to get
    // past here.
    if (!out.scalable && out.strikes.empty())
        return Error("font file " + out.path.string() + " has neither outlines nor bitmaps");
    return {};
}

// Bitmap faces come in fixed sizes: the largest not above the request, else the smallest, as the
// old font mapper did for raster fonts.
int strikeFor(const std::vector<int>& strikes, long wanted) {
    // Zero means that no strike fits yet. With strikes 13, 16 and 20, a request for 18 gives 16,
    // and one for 11 gives 13, the smallest.
    int best = 0;
    int smallest = strikes.front();
    for (int s : strikes) {
        smallest = std::min(smallest, s);
        if (s <= wanted)
            best = std::max(best, s);
    }
    return best > 0 ? best : smallest;
}

// On a scalable face a negative height is the em size itself, so -11 gives 11. A positive height
// is the whole cell, ascender plus descender: 18 with 0.9 and 0.3 per em gives 18 / 1.2 = 15. The
// floor of 0.5 keeps tiny or zero metrics from blowing up the size. A bitmap face ignores the sign
// and picks a strike by magnitude.
double requestedSize(const FaceFile& face, int height) {
    if (!face.scalable)
        return strikeFor(face.strikes, height == 0 ? defaultPixelSize : std::labs(long(height)));
    if (height < 0)
        return -double(height);
    if (height > 0)
        return height / std::max(0.5, face.ascender + face.descender);
    return defaultPixelSize;
}

// Absurd heights would make glyph images of gigabytes; no dialog needs more than this.
constexpr double maxPixelSize = 1024;

double pixelSizeFor(const FaceFile& face, int height) {
    return std::clamp(requestedSize(face, height), 1.0, maxPixelSize);
}

// Treats each byte as the code point of the same number (Latin-1), so 0xE9 becomes 0xC3 0xA9. One
// byte in is one character out, which width relies on when it counts text.size() characters.
std::string toUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c < 0x80) {
            out.push_back(char(c));
        } else {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

} // namespace

// Holds the lock throughout, since the helpers take none themselves. The mutex is not recursive,
// so nothing called from here may call resolveFace again.
ErrorOr<FaceFile> resolveFace(const std::string& face, bool bold, bool italic) {
    std::lock_guard lock(fontLookupMutex);
    FaceFile out;
    if (auto known = knownFaceFile(face, bold)) {
        out.path = *known;
    } else {
        auto [path, index] = TRY(installedMatch(face, bold, italic));
        out.path = path;
        out.index = index;
    }
    TRY(describeFace(out));
    return out;
}

ErrorOr<std::shared_ptr<const RealizedFont>> RealizedFont::realize(const FontSpec& spec) {
    // Weights from 600 up count as bold; resolveFontFile uses the same limit, so both arrive at
    // the same file.
    bool bold = spec.weight >= 600;
    FaceFile file = TRY(resolveFace(spec.face, bold, spec.italic));
    double size = pixelSizeFor(file, spec.height);

    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(file.path.c_str()));
    FcPatternAddInteger(pattern, FC_INDEX, file.index);
    FcPatternAddBool(pattern, FC_ANTIALIAS, FcFalse);
    FcPatternAddBool(pattern, FC_HINTING, FcTrue);
    FcPatternAddInteger(pattern, FC_HINT_STYLE, FC_HINT_FULL);
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(pattern);
    FcPatternDestroy(pattern);
    // Slanting works on outlines, so a bitmap face stays upright, and a file that is italic
    // already must not be slanted twice.
    if (spec.italic && !file.italic && file.scalable)
        cairo_ft_font_face_set_synthesize(face, CAIRO_FT_SYNTHESIZE_OBLIQUE);

    cairo_matrix_t matrix;
    cairo_matrix_t identity;
    // The font matrix carries the pixel size and the transform stays identity, so extents and
    // glyph positions come back in pixels.
    cairo_matrix_init_scale(&matrix, size, size);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &matrix, &identity, options);
    cairo_font_options_destroy(options);
    cairo_font_face_destroy(face);
    if (cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) {
        cairo_scaled_font_destroy(scaled);
        return Error("cannot use font file " + file.path.string());
    }

    std::shared_ptr<RealizedFont> font(new RealizedFont);
    font->m_font = scaled;
    cairo_font_extents_t extents;
    cairo_scaled_font_extents(scaled, &extents);
    font->m_ascent = int(std::lround(extents.ascent));
    font->m_descent = int(std::lround(extents.descent));
    font->m_syntheticBold = bold && !file.bold;
    font->m_underline = spec.underline;
    font->m_strikeout = spec.strikeout;
    return std::shared_ptr<const RealizedFont>(std::move(font));
}

RealizedFont::~RealizedFont() {
    cairo_scaled_font_destroy(m_font);
}

std::vector<PlacedGlyph> RealizedFont::layout(std::string_view text) const {
    std::vector<PlacedGlyph> placed;
    if (text.empty())
        return placed;
    std::string utf8 = toUtf8(text);
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    if (cairo_scaled_font_text_to_glyphs(m_font, 0, 0, utf8.data(), int(utf8.size()), &glyphs, &count,
                                         nullptr, nullptr, nullptr) != CAIRO_STATUS_SUCCESS)
        return placed;
    for (int i = 0; i < count; ++i) {
        // A synthesised bold glyph is one pixel wider, so every following glyph moves along by one.
        int shift = m_syntheticBold ? i : 0;
        // With advances of 7 and synthetic bold, three glyphs land at 0, 8 and 16 instead of 0, 7
        // and 14.
        placed.push_back({glyphs[i].index, int(std::lround(glyphs[i].x)) + shift});
    }
    cairo_glyph_free(glyphs);
    return placed;
}

int RealizedFont::width(std::string_view text) const {
    if (text.empty())
        return 0;
    std::string utf8 = toUtf8(text);
    cairo_text_extents_t extents;
    cairo_scaled_font_text_extents(m_font, utf8.c_str(), &extents);
    int width = int(std::lround(extents.x_advance));
    // Adds the extra pixel of each widened glyph, matching the shifts in layout: three characters
    // of 7 give 21 + 3 = 24. text.size() counts characters, while utf8.size() would count those
    // from 0x80 up twice.
    return m_syntheticBold ? width + int(text.size()) : width;
}

std::shared_ptr<const RealizedFont> GdiObject::realized() const {
    // Concurrent first calls wait for one of them to do the work. Failure also counts as done:
    // m_realized then stays null for the object's lifetime, so callers must expect null.
    std::call_once(m_realizeOnce, [this] {
        auto font = RealizedFont::realize(this->font);
        if (!font.isError())
            m_realized = font.releaseValue();
    });
    return m_realized;
}

} // namespace platform::gdi

namespace platform {

ErrorOr<std::filesystem::path> resolveFontFile(const FontSpec& spec) {
    auto face = TRY(gdi::resolveFace(spec.face, spec.weight >= 600, spec.italic));
    return face.path;
}

} // namespace platform
