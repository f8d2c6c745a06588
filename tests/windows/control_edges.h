#pragma once

// The outlines of a dialog's controls in a screenshot: every straight run, at least kMinRun pixels
// long, of a bevel, frame or focus colour of the toolkit's palette along a region's edge. Glyphs
// are drawn in the text colours and are left out, so two renderings of one page whose text differs
// in its shapes still have the same outlines when their controls sit at the same rectangles.
//
// Threads: any.

#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>

namespace arcus_test {

struct EdgeRun {
    bool horizontal = true;
    int line = 0; // y of a horizontal run, x of a vertical one
    int first = 0, last = 0;
    std::uint32_t color = 0; // 0xRRGGBB
    auto operator<=>(const EdgeRun&) const = default;
};

inline constexpr int kMinRun = 12;

// Null when the file is no picture.
std::optional<std::set<EdgeRun>> controlEdges(const std::filesystem::path& png);

} // namespace arcus_test
