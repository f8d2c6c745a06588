// KzControlsPage: the block's values shown on the controls, and each change written back at once.

#include "asio/kzaudiodevice.h"
#include "asio/panel/kzcontrolspage.h"
#include "kztools/inc/kzcheckbox.h"
#include "kztools/inc/kzlistbox.h"
#include "kztools/inc/kzslider.h"
#include "platform/kzaudio/blockcounts.h"

#include <algorithm>
#include <bit>

using namespace kzaudio;

namespace {

// The index of a mask's one bit among `count` items; -1 for no bit, several bits or a bit beyond
// the items.
int32_t maskIndex(uint8_t mask, int32_t count) {
    if (std::popcount(mask) != 1)
        return -1;
    // With three items, mask 4 gives index 2 and mask 8 gives -1, as index 3 is past the end. A
    // zero mask has already been turned away above; its trailing zero count would be 8.
    int32_t index = std::countr_zero(mask);
    return index < count ? index : -1;
}

// Makes the control visible again too, since hideUnit may have hidden it while another unit was
// selected.
void show(KzControl* control, bool enabled) {
    control->setEnabled(enabled);
    control->setVisible(true);
}

} // namespace

int32_t KzControlsPage::monitorSelection() const {
    // Tested first, because the on flag may still be set while ASIO has control.
    if (m_block.inputMonitoringAsioControlled)
        return 2;
    return m_block.inputMonitoringOn ? 0 : 1;
}

// Copies the block to the controls after a rebuild, a changed poll and a write. The lists are null
// when their row was not built, so each is checked.
void KzControlsPage::refreshValues() {
    if (!m_bound.isBound())
        return;
    if (m_syncList)
        m_syncList->select(maskIndex(m_block.clockSourceMask, m_syncList->itemCount()));
    if (m_monitorList)
        m_monitorList->select(monitorSelection());
    for (int32_t section = 0; section < SectionCount; ++section)
        refreshSection(section);
}

void KzControlsPage::refreshSection(int32_t section) {
    const MixerSection& s = sectionOf(section);
    int units = unitsOf(s);
    if (units == 1) {
        refreshUnit(section, 0);
        return;
    }
    if (s.layout == kMixerLayoutSideBySide) {
        for (int u = 0; u < units; ++u)
            refreshUnit(section, u);
        return;
    }
    if (s.layout != kMixerLayoutSelector)
        return;
    SectionControls& controls = m_sections[section];
    // Is -1 when the mask names no single listed unit; the loop below then hides them all.
    int32_t selected = maskIndex(s.selectedUnitMask, units);
    if (controls.selector)
        controls.selector->select(selected);
    for (int u = 0; u < units; ++u) {
        if (u == selected)
            refreshUnit(section, u);
        else
            hideUnit(controls.units[u]);
    }
}

void KzControlsPage::refreshUnit(int32_t section, int32_t unit) {
    const MixerUnit& u = sectionOf(section).units[unit];
    UnitControls& controls = m_sections[section].units[unit];
    // Controls are built by rebuild only: a unit a poll brought in has none.
    if (channelsOf(u) == 0 || !controls.mute)
        return;
    // Only a state of exactly 1 counts as muted, and only where the unit has a mute. The sliders
    // below follow the box.
    controls.mute->setChecked(u.muteAvailable && u.muteState == 1);
    show(controls.mute, u.muteAvailable != 0);
    bool muted = controls.mute->isChecked();
    if (controls.gang) {
        controls.gang->setChecked(u.gangOff == 0);
        show(controls.gang, true);
    }
    for (int32_t i = 0; i < controls.sliderCount; ++i) {
        KzSlider* slider = controls.sliders[i];
        const MixerChannel& channel = u.channel[i];
        if (!u.volumeAvailable) {
            slider->setValue(0);
            show(slider, false);
        } else if (muted) {
            // A muted slider rests at its lower end, whichever of the two fields holds it, while
            // the block keeps the real value. Unmuting therefore brings the old level back.
            slider->setValue(std::min(channel.minimum, channel.maximum));
            show(slider, false);
        } else {
            slider->setValue(channel.value);
            show(slider, true);
        }
    }
}

void KzControlsPage::hideUnit(UnitControls& controls) {
    if (controls.mute)
        controls.mute->setVisible(false);
    if (controls.gang)
        controls.gang->setVisible(false);
    for (int32_t i = 0; i < controls.sliderCount; ++i)
        controls.sliders[i]->setVisible(false);
}

// Finds the control's owner by comparing pointers, edits the block in place and writes it only if
// something changed. The section loop ends at the first one that claims the sender.
void KzControlsPage::applyChange(KzControl* sender) {
    bool changed = false;
    if (!sender) {
        return;
    } else if (sender == m_syncList) {
        int32_t selection = m_syncList->selection();
        // Position 3 becomes mask 8. No selection, or a position beyond the eight bits, becomes an
        // empty mask.
        auto mask = uint8_t(selection >= 0 && selection < 8 ? 1u << selection : 0u);
        changed = mask != m_block.clockSourceMask;
        m_block.clockSourceMask = mask;
    } else if (sender == m_monitorList) {
        changed = applyMonitorChoice(m_monitorList->selection());
    } else {
        for (int32_t section = 0; section < SectionCount && !changed; ++section)
            changed = applyToSection(section, sender);
    }
    if (changed)
        writeBlock();
}

bool KzControlsPage::applyMonitorChoice(int32_t selection) {
    if (selection == monitorSelection())
        return false;
    switch (selection) {
    case 0:
        m_block.inputMonitoringOn = 1;
        m_block.inputMonitoringAsioControlled = 0;
        return true;
    case 1:
        m_block.inputMonitoringOn = 0;
        m_block.inputMonitoringAsioControlled = 0;
        return true;
    case 2:
        // Monitoring keeps its state for when the host hands it back.
        m_block.inputMonitoringAsioControlled = 1;
        return true;
    default:
        return false;
    }
}

bool KzControlsPage::applyToSection(int32_t section, KzControl* sender) {
    MixerSection& s = sectionOf(section);
    int units = unitsOf(s);
    if (units == 1)
        return applyToUnit(section, 0, sender);
    if (s.layout == kMixerLayoutSideBySide) {
        for (int u = 0; u < units; ++u)
            if (applyToUnit(section, u, sender))
                return true;
        return false;
    }
    if (s.layout != kMixerLayoutSelector || units == 0)
        return false;
    KzListBox* selector = m_sections[section].selector;
    if (selector && sender == selector) {
        // A poll can lower the unit count while the list keeps its items: with four items and
        // three units left, picking the last gives index 2.
        int32_t index = std::min(selector->selection(), int32_t(units - 1));
        if (index < 0)
            return false;
        s.selectedUnitMask = uint8_t(1u << index);
        return true;
    }
    // The other units are hidden, so only the selected one is asked.
    int32_t selected = maskIndex(s.selectedUnitMask, units);
    return selected >= 0 && applyToUnit(section, selected, sender);
}

bool KzControlsPage::applyToUnit(int32_t section, int32_t unit, KzControl* sender) {
    MixerUnit& u = sectionOf(section).units[unit];
    UnitControls& controls = m_sections[section].units[unit];
    if (channelsOf(u) == 0 || !controls.mute)
        return false;
    if (sender == controls.mute) {
        if (!u.muteAvailable)
            return false;
        // Flips the block's state rather than reading the box; any state other than 1 becomes 1.
        u.muteState = u.muteState == 1 ? 0 : 1;
        return true;
    }
    if (controls.gang && sender == controls.gang) {
        u.gangOff = u.gangOff ? 0 : 1;
        return true;
    }
    for (int32_t i = 0; i < controls.sliderCount; ++i) {
        if (sender != controls.sliders[i] || !u.volumeAvailable)
            continue;
        auto value = int16_t(controls.sliders[i]->value());
        bool ganged = controls.gang && controls.gang->isChecked();
        // Ganged channels all take the moved slider's value, not its change: with 10 and 20,
        // moving the first to 15 sets both to 15.
        for (int32_t c = 0; c < controls.sliderCount; ++c)
            if (c == i || ganged)
                u.channel[c].value = value;
        return true;
    }
    return false;
}

void KzControlsPage::writeBlock() {
    {
        // The inner scope ends the hold, and with it the list lock, before the controls are
        // refreshed.
        KzHeldDevice device = m_bound.hold(*m_manager);
        if (!device)
            return;
        // The device answers in the block: what it applied, and whether that needs a restart.
        m_block.restartRequired = 0;
        device->setHardwareBlock(m_block);
        // Only ever set here, so a later write that needs no restart does not cancel an earlier
        // one that did.
        if (m_block.restartRequired)
            m_restartNeeded = 1;
    }
    // Shows what the device applied, which may differ from what the user set.
    refreshValues();
}
