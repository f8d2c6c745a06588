// KzControlsPage: the controls built from the hardware block, laid out in columns of one slider.

#include "asio/panel/kzcontrolspage.h"

#include "kztools/inc/kzcheckbox.h"
#include "kztools/inc/kzgroupbox.h"
#include "kztools/inc/kzlistbox.h"
#include "kztools/inc/kzslider.h"
#include "kztools/inc/kzstatictext.h"
#include "platform/kzaudio/blockcounts.h"

#include <algorithm>
#include <string>

using namespace kzaudio;

namespace {

constexpr int32_t kRowHeight = 18;
constexpr int32_t kGap = 2;
constexpr int32_t kGroupSpacing = 5;
constexpr int32_t kMaxColumnWidth = 50;
constexpr int32_t kMinGroupWidth = 75;
constexpr int32_t kNoColumnsWidth = 40;
constexpr int32_t kMaxTicks = 16;
// In the order of monitorSelection's results: 0 on, 1 off, 2 ASIO controlled. applyMonitorChoice
// switches on the same indexes, so a change of order here must be made there too.
constexpr const char* kMonitorChoices[3] = {"on", "off", "ASIO controlled"};

bool hasControls(const MixerUnit& unit) {
    return unit.volumeAvailable || unit.muteAvailable;
}

bool isSingle(const MixerUnit& unit) {
    return unit.channels == -1 || unit.channels == 1;
}

// The smallest power of two that leaves at most 16 ticks on the span.
int32_t sliderStep(int32_t span) {
    int32_t step = 1;
    // Integer division: a span of 100 gives 100, 50, 25, then 12, so the step ends at 8. A span of
    // 16 or less keeps step 1.
    while (span / step > kMaxTicks)
        step *= 2;
    return step;
}

KzStaticText* label(const KzRect& rect, const std::string& text) {
    auto* control = new KzStaticText(0, rect);
    control->setText(text.c_str());
    return control;
}

// A slider on the channel's range, whichever way round the device wrote it. A range of one value
// still gets one step of travel: the toolkit has no empty range, and the device keeps any value
// written inside the channel's own range.
KzSlider* channelSlider(const KzRect& rect, const MixerChannel& channel) {
    int32_t low = std::min(channel.minimum, channel.maximum);
    int32_t high = std::max(channel.minimum, channel.maximum);
    // The extra step goes upwards unless that would pass the 16-bit limit: 5..5 becomes 5..6, but
    // 32767..32767 becomes 32766..32767.
    if (low == high && high < INT16_MAX)
        ++high;
    else if (low == high)
        --low;
    return new KzSlider(rect, low, high, false, sliderStep(high - low));
}

} // namespace

// Counts slider columns, from which both the column width and the group width are derived. Units
// behind a selector share one place, so the widest decides; units side by side add up. Beside
// another unit a one-channel unit counts as two: one with a single channel and one with two
// channels make 2 + 2 = 4 columns.
int32_t KzControlsPage::columnCount(Section section) const {
    const MixerSection& s = sectionOf(section);
    int units = unitsOf(s);
    int32_t columns = 0;
    for (int u = 0; u < units; ++u) {
        const MixerUnit& unit = s.units[u];
        if (!hasControls(unit))
            continue;
        if (s.layout == kMixerLayoutSelector)
            columns = std::max(columns, int32_t(channelsOf(unit)));
        else if (s.layout == kMixerLayoutSideBySide)
            columns += isSingle(unit) ? (units >= 2 ? 2 : 1) : channelsOf(unit);
    }
    return columns;
}

// Must run before any control is built, since the builders take positions and sizes from m_layout.
// The optional row takes 20 units from the groups: with a page height of 300 it leaves 280
// available and a group height of 270, and the groups start 20 lower.
void KzControlsPage::computeLayout() {
    const KzRect& r = rect();
    bool optionalRow = syncSourcesOf(m_block) > 0 || m_block.inputMonitoringPresent;
    Layout& l = m_layout;
    l.top = r.y + 5;
    l.left = r.x + 5;
    l.availableWidth = r.width - l.left - 5;
    l.availableHeight = r.height - (optionalRow ? kRowHeight + kGap : 0);
    l.groupTop = optionalRow ? l.top + kRowHeight + kGap : l.top;
    l.groupHeight = l.availableHeight - 10;
    int32_t total = 0;
    for (Section s : {Monitor, Input, Output}) {
        int32_t columns = columnCount(s);
        // A single column is too narrow for a group: it counts twice.
        total += columns + (columns == 1 ? 1 : 0);
    }
    // Ten columns in a width of 400 get 40 each; six would get 66 and are held to 50. The test for
    // zero columns also guards the division.
    l.columnWidth = std::min(total > 0 ? l.availableWidth / total : kNoColumnsWidth, kMaxColumnWidth);
}

void KzControlsPage::buildLayout() {
    if (!m_bound.isBound())
        return;
    computeLayout();
    buildOptionalRows();
    // buildSection moves x past each group it builds, so the sections line up from left to right
    // in enum order.
    int32_t x = m_layout.left;
    for (int32_t section = 0; section < SectionCount; ++section)
        buildSection(section, x);
}

void KzControlsPage::buildOptionalRows() {
    int32_t x = m_layout.left;
    int32_t top = m_layout.top;
    if (int32_t count = syncSourcesOf(m_block); count > 0) {
        m_syncLabel = label(KzRect(x, top + 2, 40, kRowHeight), "Sync");
        addChild(m_syncLabel);
        x += 45;
        m_syncList = new KzListBox(KzRect(x, top, 100, kRowHeight));
        // Items go in by source index, because refreshValues and applyChange take the list
        // position as the bit number in clockSourceMask.
        for (int32_t i = 0; i < count; ++i)
            m_syncList->addItem(std::string(nameOf(m_block.syncSourceNames[i])).c_str());
        addChild(m_syncList);
        // Moves the monitoring row to the right of the sync list. Without sync sources x is still
        // at the left edge and the row starts there.
        x += 115;
    }
    if (m_block.inputMonitoringPresent) {
        m_monitorLabel = label(KzRect(x, top + 2, 80, kRowHeight), "Input monitor");
        addChild(m_monitorLabel);
        x += 85;
        m_monitorList = new KzListBox(KzRect(x, top, 120, kRowHeight));
        for (const char* choice : kMonitorChoices)
            m_monitorList->addItem(choice);
        addChild(m_monitorList);
    }
}

void KzControlsPage::buildSection(int32_t section, int32_t& x) {
    const MixerSection& s = sectionOf(section);
    int units = unitsOf(s);
    // An empty section leaves x alone, so the next one takes its place, and its group pointer
    // stays null.
    if (units == 0)
        return;
    SectionControls& controls = m_sections[section];
    int32_t width = std::max(columnCount(Section(section)) * m_layout.columnWidth, kMinGroupWidth);
    controls.group = new KzGroupBox(0, KzRect(x, m_layout.groupTop, width, m_layout.groupHeight));
    controls.group->setText(sectionName(section));
    int32_t unitX = x + 2;
    int32_t y = m_layout.groupTop + 14;
    // A lone unit needs no selector or name label, whatever the layout type says. refreshSection
    // and applyToSection test for one unit first as well; the three must branch alike or controls
    // would be built that are never refreshed or heard.
    if (units == 1) {
        buildUnit(section, 0, controls.group, unitX, y, m_layout.groupHeight - 19);
    } else if (s.layout == kMixerLayoutSelector) {
        controls.selector = new KzListBox(KzRect(unitX, y, width - 4, kRowHeight));
        for (int u = 0; u < units; ++u)
            controls.selector->addItem(std::string(nameOf(s.units[u].name)).c_str());
        controls.group->addChild(controls.selector);
        // One unit shows at a time: all of them share the place below the list.
        for (int u = 0; u < units; ++u) {
            // buildUnit advances the x it is given, so each unit gets a fresh copy; sharing unitX
            // would spread the units out sideways. The 20 added to y and taken from the height is
            // the list's row, which keeps the bottom edge 5 above the group's.
            int32_t sameX = unitX;
            buildUnit(section, u, controls.group, sameX, y + 20, m_layout.groupHeight - 39);
        }
    } else if (s.layout == kMixerLayoutSideBySide) {
        buildSideBySide(section, unitX, y);
    }
    // A layout type of no known kind shows its group alone.
    addChild(controls.group);
    x += width + kGroupSpacing;
}

void KzControlsPage::buildSideBySide(int32_t section, int32_t x, int32_t y) {
    const MixerSection& s = sectionOf(section);
    SectionControls& controls = m_sections[section];
    int units = unitsOf(s);
    bool anyWide = false;
    for (int u = 0; u < units; ++u)
        anyWide = anyWide || channelsOf(s.units[u]) > 1;
    for (int u = 0; u < units; ++u) {
        // A unit with neither mute nor volume has nothing to show and no column of its own.
        if (!hasControls(s.units[u]))
            continue;
        auto* name = label(KzRect(x, y, kMinGroupWidth, kRowHeight), std::string(nameOf(s.units[u].name)));
        name->setHorizontalAlignment(KzStaticText::Centre);
        controls.labels[u] = name;
        controls.group->addChild(name);
        // x goes by reference and comes back moved past the unit's columns, ready for the next
        // unit.
        buildUnit(section, u, controls.group, x, y + 20, m_layout.groupHeight - 39);
        // A one-channel unit beside wider ones takes the room of two columns, as counted.
        if (isSingle(s.units[u]) && anyWide)
            x += m_layout.columnWidth;
    }
}

void KzControlsPage::buildUnit(int32_t section, int32_t unit, KzControl* group, int32_t& x, int32_t y,
                               int32_t height) {
    const MixerUnit& u = sectionOf(section).units[unit];
    int32_t columns = channelsOf(u);
    // Leaves the mute pointer null, which refreshUnit and applyToUnit read as a unit without
    // controls.
    if (columns == 0 || !hasControls(u))
        return;
    UnitControls& controls = m_sections[section].units[unit];
    int32_t cw = m_layout.columnWidth;
    controls.mute = new KzCheckBox(0, KzRect(x, y, 50, kRowHeight));
    controls.mute->setText("Mute");
    // The box is made even when the device offers no mute, only disabled, because its pointer
    // marks the unit as built.
    controls.mute->setEnabled(u.muteAvailable != 0);
    if (columns > 1) {
        int32_t width = columns * cw - 4;
        controls.gang = new KzCheckBox(0, KzRect(x, y + height - 20, width, kRowHeight));
        // The longer text needs room: three columns of 40 give 116 and "Gang mode", two of 50 give
        // 96 and "Gang".
        controls.gang->setText(width >= 110 ? "Gang mode" : "Gang");
    }
    group->addChild(controls.mute);
    // A single slider is centred in the minimum group width: with columns of 50 it moves right by
    // (75 - 50) / 2 = 12.
    buildSliders(u, controls, group, columns == 1 ? x + 1 + (kMinGroupWidth - cw) / 2 : x + 1, y, height);
    if (controls.gang)
        group->addChild(controls.gang);
    x += columns * cw;
}

void KzControlsPage::buildSliders(const MixerUnit& unit, UnitControls& controls, KzControl* group, int32_t x,
                                  int32_t y, int32_t height) {
    int32_t columns = channelsOf(unit);
    int32_t cw = m_layout.columnWidth;
    for (int32_t i = 0; i < columns; ++i, x += cw) {
        // The mute box has the 20 above the slider and the gang box the 20 below: the slider ends
        // at y + height - 20, where the gang box begins.
        KzRect rect(x, y + 20, cw - 5, height - 40);
        KzSlider* slider = nullptr;
        if (unit.volumeAvailable) {
            slider = channelSlider(rect, unit.channel[i]);
        } else {
            slider = new KzSlider(rect, 0, 0, false, 1);
            slider->setEnabled(false);
        }
        controls.sliders[i] = slider;
        group->addChild(slider);
    }
    // Later loops run to this count, not to the block's, so a poll that reports more channels
    // cannot reach a slider that was never made.
    controls.sliderCount = columns;
}
