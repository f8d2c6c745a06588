/*
 * Loads a picture, copies its pixels into plain RGB values and scans that copy twice, by rows and
 * then by columns, for runs of one edge colour. A pixel counts only where its colour stops across
 * the scan direction, so the inside of a filled area gives nothing. Both scans add to one ordered
 * set, which is empty, not null, when a readable picture has no such runs.
 */
#include "tests/windows/control_edges.h"

#include "platform/gdi/image_file.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/surface.h"

#include <vector>

namespace arcus_test {

namespace {

// Light and dark bevel edges and frames, the focus rectangle, grooves and tracks.
constexpr std::uint32_t kEdgeColors[] = {0xFFFFFF, 0x404040, 0x4040C0, 0x808080};

bool isEdgeColor(std::uint32_t color) {
    for (std::uint32_t edge : kEdgeColors)
        if (edge == color)
            return true;
    return false;
}

class Picture {
public:
    explicit Picture(const platform::Surface& surface)
        : m_width(surface.width()), m_height(surface.height()) {
        m_pixels.reserve(std::size_t(m_width) * std::size_t(m_height));
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x) {
                platform::ColorRef c = surface.pixel(x, y);
                // Red goes to the top byte to match kEdgeColors. With red and blue swapped the
                // greys would still match, but 0x4040C0 would be read as 0xC04040 and missed.
                m_pixels.push_back(std::uint32_t(platform::redOf(c)) << 16 |
                                   std::uint32_t(platform::greenOf(c)) << 8 | platform::blueOf(c));
            }
    }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // 0xFFFFFFFF outside.
    std::uint32_t at(int x, int y) const {
        // No 24-bit colour equals this value, so a region touching the picture's border has its
        // edge there.
        return x < 0 || y < 0 || x >= m_width || y >= m_height ? 0xFFFFFFFF
                                                               : m_pixels[std::size_t(y) * m_width + x];
    }

private:
    int m_width, m_height;
    std::vector<std::uint32_t> m_pixels;
};

// Whether (x, y) has an edge colour and lies on the boundary of its region across the run's direction.
bool onEdge(const Picture& p, int x, int y, bool horizontal) {
    std::uint32_t c = p.at(x, y);
    if (!isEdgeColor(c))
        return false;
    return horizontal ? p.at(x, y - 1) != c || p.at(x, y + 1) != c
                      : p.at(x - 1, y) != c || p.at(x + 1, y) != c;
}

void collect(const Picture& p, bool horizontal, std::set<EdgeRun>& runs) {
    int lines = horizontal ? p.height() : p.width();
    int length = horizontal ? p.width() : p.height();
    for (int line = 0; line < lines; ++line) {
        auto pixel = [&](int i) { return horizontal ? p.at(i, line) : p.at(line, i); };
        auto edge = [&](int i) { return horizontal ? onEdge(p, i, line, true) : onEdge(p, line, i, false); };
        for (int i = 0; i < length;) {
            if (!edge(i)) {
                ++i;
                continue;
            }
            int last = i;
            // A change of colour ends the run too, so two edge colours side by side make two runs.
            while (last + 1 < length && pixel(last + 1) == pixel(i) && edge(last + 1))
                ++last;
            // Both ends are inclusive: 5 to 16 is 12 pixels and is kept, 5 to 15 is 11 and is
            // dropped.
            if (last - i + 1 >= kMinRun)
                runs.insert({horizontal, line, i, last, pixel(i)});
            i = last + 1;
        }
    }
}

} // namespace

std::optional<std::set<EdgeRun>> controlEdges(const std::filesystem::path& png) {
    platform::GdiHandle bitmap = platform::loadImageFile(png);
    if (!bitmap)
        return std::nullopt;
    std::shared_ptr<platform::Surface> surface = platform::bitmapSurface(bitmap);
    if (!surface) {
        platform::deleteObject(bitmap);
        return std::nullopt;
    }
    Picture picture(*surface);
    surface.reset();
    platform::deleteObject(bitmap);
    std::set<EdgeRun> runs;
    collect(picture, true, runs);
    collect(picture, false, runs);
    return runs;
}

} // namespace arcus_test
