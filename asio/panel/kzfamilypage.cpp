/*
 * Ties the mixer binding to the page's visibility. Showing the page binds the current device and
 * keeps it only if it has the family's mixer. Hiding saves before unbinding, because saveMixer
 * reaches the device through the binding.
 */
#include "asio/panel/kzfamilypage.h"

#include "asio/kzaudiodevice.h"
#include "asio/kzquillenmixer.h"
#include "asio/kztarvomixer.h"

KzFamilyPage::KzFamilyPage(int32_t textId, KzTabCtrl* tabs, KzDeviceManager* manager, int32_t kind,
                           Family family)
    : KzHardwarePage(textId, tabs, kind), m_manager(manager), m_family(family) {}

KzFamilyPage::~KzFamilyPage() {
    saveMixer();
}

bool KzFamilyPage::hasFamilyMixer(const KzAudioDevice& device) const {
    return m_family == Tarvo ? device.tarvoMixer() != nullptr : device.quillenMixer() != nullptr;
}

void KzFamilyPage::saveMixer() {
    KzHeldDevice device = holdBound();
    if (!device)
        return;
    if (KzTarvoMixer* tarvo = m_family == Tarvo ? device->tarvoMixer() : nullptr)
        tarvo->savePreset();
    if (KzQuillenMixer* quillen = m_family == Quillen ? device->quillenMixer() : nullptr)
        quillen->savePreset();
}

void KzFamilyPage::onShow(bool visible) {
    // A second show while bound skips both branches and only refreshes.
    if (visible && !m_bound.isBound()) {
        m_bound.bindCurrent(*m_manager);
        // Only a device of the page's family supplies a mixer.
        KzHeldDevice device = holdBound();
        if (!device || !hasFamilyMixer(*device.get()))
            m_bound.unbind();
    } else if (!visible && m_bound.isBound()) {
        saveMixer();
        m_bound.unbind();
    }
    refreshPage();
}

void KzFamilyPage::dropMixer() {
    m_bound.unbind();
    // With the binding already gone, onShow cannot save: it binds afresh if visible and otherwise
    // just refreshes.
    onShow(isEffectivelyVisible());
}
