/*
 * Keeps a window's twelve colours and render mode, and works out the shades that follow from the
 * three base colours. Setters store the new state first and call Changed last, so the handler sees
 * finished values. The constructor fills the array without Changed, as no handler can be set yet.
 */
#include "cpl/cool/coolcolorscheme.h"

#include "platform/gdi/syscolor.h"

#include <algorithm>

namespace cool {

// With factor 1.5, 0xB47800 (red 0, green 120, blue 180) scales to 0, 180 and 270. The excess of
// 15 adds 5 to each channel, giving 5, 185 and 255 after the cap.
ColorRef ScaleColor(ColorRef color, float factor) {
    int channels[3] = {redOf(color), greenOf(color), blueOf(color)};
    int excess = 0;
    for (int& c : channels) {
        c = int(float(c) * factor + 0.5f);
        excess += std::max(c - 255, 0);
    }
    // A second loop, because the excess of all three channels must be known before any of it is
    // spread.
    for (int& c : channels)
        c = std::min(c + excess / 3, 255);
    return rgb(channels[0], channels[1], channels[2]);
}

namespace {

struct Derived {
    int index;
    int from;
    float factor;
};

// The colours automatic shades derive, by base colour.
constexpr Derived kDerived[] = {
    {kBackgroundHighlight, kBackground, 1.7f},
    {kBackgroundShadow, kBackground, 0.5f},
    {kFaceShadow, kFace, 0.5f},
    {kFaceLight, kFace, 1.5f},
    {kFaceBright, kFace, 3.0f},
    {kTextBright, kText, 2.0f},
    {kTextDim, kText, 0.5f},
};

} // namespace

CCoolColorScheme::CCoolColorScheme() {
    // In this order, with automatic shades on, so that the derived colours follow.
    m_colors[kBackground] = 0x594437;
    setDerived(kBackground);
    m_colors[kText] = 0x6BB6FA;
    setDerived(kText);
    m_colors[kFace] = 0xB47800;
    setDerived(kFace);
    m_colors[kPeakHigh] = 0x0000FF;
    m_colors[kPeakLow] = 0x00FF00;
}

// Reads the base from m_colors, so the base must be stored first. An index that is no base matches
// no row and changes nothing, which lets SetColor pass any valid index.
void CCoolColorScheme::setDerived(int base) {
    for (const Derived& d : kDerived)
        if (d.from == base)
            m_colors[std::size_t(d.index)] = ScaleColor(m_colors[std::size_t(base)], d.factor);
}

CCoolColorScheme::~CCoolColorScheme() {
    if (m_ownsPicture)
        platform::deleteObject(m_picture);
}

void CCoolColorScheme::SetColor(int index, ColorRef value) {
    if (isColorIndex(index)) {
        // Drops the top byte, so stored values stay plain 0x00BBGGRR and compare equal to what
        // GetColor returns.
        m_colors[std::size_t(index)] = value & 0xFFFFFF;
        if (automaticShades())
            setDerived(index);
    }
    Changed();
}

ColorRef CCoolColorScheme::GetColor(int index) const {
    return isColorIndex(index) ? m_colors[std::size_t(index)] : 0;
}

void CCoolColorScheme::SetRenderMode(std::uint32_t mode) {
    m_renderMode = mode;
    Changed();
}

void CCoolColorScheme::SetLightPoint(platform::Point point) {
    m_lightPoint = point;
    Changed();
}

void CCoolColorScheme::TakeSystemColors() {
    using namespace platform;
    std::uint32_t mode = m_renderMode;
    m_renderMode &= ~kAutomaticShades;
    ColorRef caption = getSysColor(COLOR_ACTIVECAPTION);
    const std::pair<int, ColorRef> taken[] = {
        {kBackground, getSysColor(COLOR_BTNFACE)},
        {kBackgroundShadow, getSysColor(COLOR_BTNSHADOW)},
        {kBackgroundHighlight, getSysColor(COLOR_BTNHIGHLIGHT)},
        {kText, getSysColor(COLOR_BTNTEXT)},
        {kTextDim, getSysColor(COLOR_GRAYTEXT)},
        {kTextBright, getSysColor(COLOR_HIGHLIGHTTEXT)},
        {kFaceBright, ScaleColor(caption, 6)},
        {kFaceLight, ScaleColor(caption, 3)},
        {kFaceShadow, ScaleColor(caption, 0.75f)},
        {kFace, ScaleColor(caption, 1.5f)},
    };
    // Written straight into the array: SetColor could derive shades over the system's values and
    // would call the handler for each colour. The mode is put back before Changed, so the handler
    // sees the real one.
    for (auto [index, value] : taken)
        m_colors[std::size_t(index)] = value;
    m_renderMode = mode;
    Changed();
}

void CCoolColorScheme::Changed() {
    if (m_changed)
        m_changed();
}

void CCoolColorScheme::SetTransparency(int transparency) {
    m_transparency = std::clamp(transparency, 0, 255);
    Changed();
}

void CCoolColorScheme::SetBackgroundPicture(platform::GdiHandle picture, bool owned) {
    // Giving the same handle again must not delete it; then only the ownership changes.
    if (m_ownsPicture && m_picture != picture)
        platform::deleteObject(m_picture);
    m_picture = picture;
    m_ownsPicture = owned;
    Changed();
}

ColorSet CCoolColorScheme::colorSet() const {
    return {m_colors[kBackground], m_colors[kText],    m_colors[kFace],
            m_colors[kPeakHigh],   m_colors[kPeakLow], m_renderMode};
}

void CCoolColorScheme::SetColorSet(const ColorSet& set) {
    const ColorRef values[5] = {set.background, set.text, set.face, set.peakHigh, set.peakLow};
    // The shades are derived under the mode in force before the call, since the set's own mode is
    // stored last.
    for (int i = 0; i < 5; ++i)
        SetColor(kColorSetIndices[i], values[i]);
    SetRenderMode(set.renderMode);
}

} // namespace cool
