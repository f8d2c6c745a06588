#pragma once

// A skinnable window's colour set: twelve colours (most derived from the base colours 0, 4 and 8
// while automatic shades are on), a render mode, a light point in the window's client coordinates
// (the centre of its background's brightest spot), and an optional background picture with its
// transparency. Every change ends by telling the owning window through the changed handler, which
// discards its cached faces and repaints.
//
// Threads: the GUI thread. Owned by its window; the handler is the window's and must not outlive it.
// The background picture is the set's to delete only when it was given to own.

#include "cpl/cool/coolcolors.h"

#include "platform/gdi/objects.h"
#include "platform/window/types.h"

#include <array>
#include <functional>

namespace cool {

// Each channel c becomes c × factor + 0.5 (cut to an integer, at single precision); what goes past
// 255 on any channel is spread evenly onto all three, so bright colours go towards white rather
// than changing hue.
ColorRef ScaleColor(ColorRef color, float factor);

class CCoolColorScheme {
public:
    CCoolColorScheme();
    ~CCoolColorScheme();
    CCoolColorScheme(const CCoolColorScheme&) = delete;
    CCoolColorScheme& operator=(const CCoolColorScheme&) = delete;

    void setChangedHandler(std::function<void()> handler) { m_changed = std::move(handler); }

    // With automatic shades, colours 0, 4 and 8 also set the colours derived from them. A number
    // outside 0..11 changes no colour; the window is told in every case.
    void SetColor(int index, ColorRef value);
    // 0 for a number outside 0..11.
    ColorRef GetColor(int index) const;
    // Bit 3 is the automatic shades switch.
    void SetRenderMode(std::uint32_t mode);
    std::uint32_t GetRenderMode() const { return m_renderMode; }
    void SetLightPoint(platform::Point point);
    platform::Point GetLightPoint() const { return m_lightPoint; }
    // The system's colours, with automatic shades off for the duration; 10 and 11 stay.
    void TakeSystemColors();
    // Tells the window: its faces are stale.
    void Changed();

    bool reflections() const { return m_renderMode & kReflections; }
    bool automaticShades() const { return m_renderMode & kAutomaticShades; }
    bool blendsPicture() const { return (m_renderMode & kBlendPicture) && m_transparency != 255; }

    // 0..255; 255 is opaque (the picture replaces the gradient).
    void SetTransparency(int transparency);
    int transparency() const { return m_transparency; }
    // A bitmap drawn over (or blended with) the container background; null for none.
    void SetBackgroundPicture(platform::GdiHandle picture, bool owned);
    platform::GdiHandle backgroundPicture() const { return m_picture; }

    // Colours 0, 8, 4, 11, 10 and the render mode; and back (colours in that order, shades apply).
    ColorSet colorSet() const;
    void SetColorSet(const ColorSet& set);

private:
    void setDerived(int base);

    std::array<ColorRef, kColorCount> m_colors{};
    std::uint32_t m_renderMode = kReflections | kAutomaticShades;
    platform::Point m_lightPoint{0, 0};
    int m_transparency = 255;
    platform::GdiHandle m_picture = nullptr;
    bool m_ownsPicture = false;
    std::function<void()> m_changed;
};

} // namespace cool
