#pragma once

// The numbers every skinnable window shares: the twelve colour numbers, the render-mode bits, the
// stored colour-set record and the layout record. Colours are 0x00BBGGRR values.

#include "platform/gdi/types.h"

#include <cstdint>

namespace cool {

using platform::ColorRef;

enum ColorIndex : int {
    kBackground = 0,
    kBackgroundHighlight = 1,
    kBackgroundShadow = 2,
    kFaceShadow = 3,
    kFace = 4,
    kFaceLight = 5,
    kFaceBright = 6,
    kTextBright = 7,
    kText = 8,
    kTextDim = 9,
    kPeakLow = 10,
    kPeakHigh = 11,
};
constexpr int kColorCount = 12;

constexpr bool isColorIndex(int index) {
    return index >= 0 && index < kColorCount;
}

// Render-mode bits.
constexpr std::uint32_t kReflections = 1;
constexpr std::uint32_t kBlendPicture = 2;
constexpr std::uint32_t kEmbossedTabs = 4;
constexpr std::uint32_t kAutomaticShades = 8;
constexpr std::uint32_t kCarried = 16;

// The 24-byte record the colour dialog and the control panel exchange and store.
struct ColorSet {
    ColorRef background; // colour 0
    ColorRef text;       // colour 8
    ColorRef face;       // colour 4
    ColorRef peakHigh;   // colour 11
    ColorRef peakLow;    // colour 10
    std::uint32_t renderMode;

    bool operator==(const ColorSet&) const = default;
};
static_assert(sizeof(ColorSet) == 24);

// The colour numbers of ColorSet's five colours, in the record's order.
constexpr int kColorSetIndices[5] = {kBackground, kText, kFace, kPeakHigh, kPeakLow};

// Where a control stands in its parent, for ArrangeChildren.
struct CoolLayout {
    std::uint32_t flags;
    std::int32_t left;
    std::int32_t rightMargin;
    std::int32_t top;
    std::int32_t bottomMargin;
    std::int32_t width;
    std::int32_t height;
};
static_assert(sizeof(CoolLayout) == 28);

constexpr std::uint32_t kKeepLeft = 1;
constexpr std::uint32_t kKeepTop = 2;
constexpr std::uint32_t kKeepRight = 4;
constexpr std::uint32_t kKeepBottom = 8;
constexpr std::uint32_t kFixedHeight = 16;
constexpr std::uint32_t kFixedWidth = 32;
constexpr std::uint32_t kNotRecorded = 0x80000000;
constexpr CoolLayout kNewLayout{0x80000033, -1, -1, -1, -1, -1, -1};

// Channels of a colour value, as the platform takes them apart and puts them together.
using platform::blueOf;
using platform::greenOf;
using platform::redOf;
using platform::rgb;

} // namespace cool
