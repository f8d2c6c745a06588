/*
 * Builds the dialog and keeps its hardware tabs in step with the device list. updateHardwarePages
 * adds and removes pages by what the present devices need, then updatePageStates enables those
 * that suit the current device; reinitialize and refreshDevices both run the two in that order
 * before they tell the pages. The hooks only post a value, which onPosted turns into one of those
 * two calls. Panes 0 to 2 must stay the fixed pages, because everything from 3 on is cast to a
 * hardware page.
 */
#include "asio/panel/kzsettingspanel.h"

#include "asio/kzaudiodevice.h"
#include "asio/panel/kzaboutpage.h"
#include "asio/panel/kzasiopage.h"
#include "asio/panel/kzhardwarepage.h"
#include "asio/panel/kzhardwarepages.h"
#include "asio/panel/kzusbpage.h"
#include "kztools/inc/kzbutton.h"
#include "kztools/inc/kzpicture.h"
#include "kztools/inc/kzresourcestore.h"
#include "kztools/inc/kztabctrl.h"

#include <vector>

namespace {

constexpr int32_t kTitleTextId = 1;
constexpr int32_t kCloseTextId = 3;
constexpr int32_t kHeaderBitmapId = 72;
constexpr KzRect kWindowRect{91, 60, 424, 312};
constexpr KzRect kHeaderRect{1, 1, 422, 41};
constexpr KzRect kTabsRect{2, 46, 422, 238};
constexpr KzRect kCloseRect{352, 288, 70, 20};

} // namespace

KzSettingsPanel::KzSettingsPanel(KzResourceStore* store, uintptr_t ownerWindow, KzDeviceManager* manager,
                                 KzAsioDriver* driver)
    : KzModalDialog(store, ownerWindow, kTitleTextId, kWindowRect), m_manager(manager), m_driver(driver) {
    KzString title;
    if (store && store->stringById(kTitleTextId, title)) {
        title.append(" ");
        title.append(kVersionText);
        setText(title.c_str());
    }
    // The pages must exist before reinitialize, which uses the tab control and the USB page
    // without a null test.
    buildPages();
    reinitialize();
}

void KzSettingsPanel::buildPages() {
    m_tabs = new KzTabCtrl(kTabsRect);
    // The three fixed pages are made before updateHardwarePages so that they take panes 0, 1 and
    // 2; another fixed page would mean changing every 3 in this code.
    m_usbPage = new KzUsbPage(m_tabs, m_manager, this, m_driver);
    m_asioPage = new KzAsioPage(this, m_tabs, m_driver);
    m_aboutPage = new KzAboutPage(m_tabs);
    updateHardwarePages();
    addChild(m_tabs);
    addChild(new KzButton(kCloseTextId, kCloseRect, true, true));
    m_header = new KzPicture(kHeaderBitmapId, kHeaderRect);
    addChild(m_header);
}

KzHardwarePage* KzSettingsPanel::hardwarePage(int32_t index) const {
    // The three fixed pages come first; every later pane is a hardware page.
    return index >= 3 ? static_cast<KzHardwarePage*>(m_tabs->pane(index)) : nullptr;
}

// Compares the kinds that some device needs with the pages that exist, drops the surplus and
// creates the missing. Running it again with the same devices changes nothing, so the constructor
// may reach it twice.
void KzSettingsPanel::updateHardwarePages() {
    auto kinds = kzHardwarePageKinds();
    std::vector<bool> needed(kinds.size(), false);
    {
        // The lock covers only the walk over the devices; pages are destroyed and created after it
        // is released.
        auto lock = m_manager->lockList();
        for (int32_t i = 0; i < m_manager->deviceCount(); ++i)
            for (std::size_t k = 0; k < kinds.size(); ++k)
                needed[k] = needed[k] || kinds[k].needed(*m_manager->deviceAt(i));
    }
    std::vector<bool> present(kinds.size(), false);
    bool removed = false;
    // Walking from the last pane down keeps the remaining indices right when a page leaves the tab
    // control.
    for (int32_t i = m_tabs->paneCount() - 1; i >= 3; --i) {
        KzHardwarePage* page = hardwarePage(i);
        // A negative kind turns into a huge unsigned number, fails the range test below and so has
        // its page removed.
        auto kind = std::size_t(page->kind());
        if (kind < kinds.size() && needed[kind]) {
            present[kind] = true;
            continue;
        }
        // The first tab takes over before the visible page goes, so the selection does not rest on
        // a destroyed page.
        if (page->isVisible())
            m_tabs->select(0);
        // destroy leaves the tab control and makes the dialog forget focus and capture within it.
        page->destroy();
        removed = true;
    }
    for (std::size_t k = 0; k < kinds.size(); ++k)
        if (needed[k] && !present[k])
            kinds[k].create(m_tabs, m_manager, int32_t(k))->setEnabled(false);
    if (removed) {
        m_tabs->invalidate(false);
        invalidate(false);
    }
}

// A page can exist for one device and be disabled for another: with two devices that need
// different kinds, both tabs are present but only the current device's is enabled. Without a
// current device nothing is touched, so new pages stay disabled as they were made.
void KzSettingsPanel::updatePageStates() {
    KzHeldDevice device = m_manager->holdCurrent();
    if (!device)
        return;
    auto kinds = kzHardwarePageKinds();
    for (int32_t i = 3; i < m_tabs->paneCount(); ++i) {
        KzHardwarePage* page = hardwarePage(i);
        auto kind = std::size_t(page->kind());
        page->setEnabled(kind < kinds.size() && kinds[kind].needed(*device.get()));
    }
}

void KzSettingsPanel::reinitialize() {
    updateHardwarePages();
    updatePageStates();
    m_usbPage->resetFormat();
    for (int32_t i = 3; i < m_tabs->paneCount(); ++i)
        hardwarePage(i)->deviceChanged();
}

void KzSettingsPanel::refreshDevices() {
    // Pages are added and removed first, so that the loop below reaches new pages and never a
    // removed one.
    updateHardwarePages();
    updatePageStates();
    m_usbPage->recomputeFormats();
    for (int32_t i = 3; i < m_tabs->paneCount(); ++i)
        hardwarePage(i)->devicesRefreshed();
    invalidate(false);
}

int32_t KzSettingsPanel::resolution() const {
    // The fallback is used only while there is no ASIO page, that is, before buildPages has made
    // it.
    return m_asioPage ? m_asioPage->resolution() : 16;
}

int32_t KzSettingsPanel::performanceMode() const {
    return m_asioPage ? m_asioPage->performanceMode() : 4;
}

bool KzSettingsPanel::swapBytes() const {
    return m_asioPage && m_asioPage->swapBytes();
}

bool KzSettingsPanel::hardwareRestartNeeded() const {
    for (int32_t i = 3; i < m_tabs->paneCount(); ++i)
        if (hardwarePage(i)->restartNeeded())
            return true;
    return false;
}

void KzSettingsPanel::refreshPages() {
    postToRoot(PostedRefresh);
}

void KzSettingsPanel::deviceSetChanged() {
    postToRoot(PostedRefresh);
}

void KzSettingsPanel::currentDeviceChanged() {
    postToRoot(PostedReinitialize);
}

void KzSettingsPanel::onPosted(intptr_t value) {
    if (value == PostedReinitialize)
        reinitialize();
    else if (value == PostedRefresh)
        refreshDevices();
}
