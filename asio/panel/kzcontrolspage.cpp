#include "asio/panel/kzcontrolspage.h"

#include "asio/kzaudiodevice.h"
#include "kztools/inc/kzcheckbox.h"
#include "kztools/inc/kzgroupbox.h"
#include "kztools/inc/kzlistbox.h"
#include "kztools/inc/kzmodaldialog.h"
#include "kztools/inc/kzstatictext.h"
#include "platform/window/window.h"

#include <cstring>

namespace {

template <class Control> void destroyControl(Control*& control) {
    if (control)
        control->destroy();
    control = nullptr;
}

} // namespace

KzControlsPage::KzControlsPage(KzTabCtrl* tabs, KzDeviceManager* manager, int32_t kind)
    : KzHardwarePage(0, tabs, kind), m_manager(manager) {
    setText("Controls");
    // Bound at once; the block is read and the controls built by the panel's first rebuild.
    m_bound.bindCurrent(*m_manager);
    m_timer = new KzTimer;
    m_timer->retain();
    m_timer->setListener(this, kTimerCode);
    m_timer->startTimer(kPollMs, true);
}

KzControlsPage::~KzControlsPage() {
    m_timer->stopTimer();
    m_timer->release();
    if (m_timer->isUnreferenced())
        delete m_timer;
}

kzaudio::MixerSection& KzControlsPage::sectionOf(int32_t section) {
    switch (section) {
    case Monitor:
        return m_block.monitor;
    case Input:
        return m_block.input;
    default:
        return m_block.output;
    }
}

const kzaudio::MixerSection& KzControlsPage::sectionOf(int32_t section) const {
    return const_cast<KzControlsPage*>(this)->sectionOf(section);
}

const char* KzControlsPage::sectionName(int32_t section) {
    static constexpr const char* kNames[SectionCount] = {"Monitor", "Input", "Output"};
    return kNames[section];
}

void KzControlsPage::rebuild() {
    destroyControls();
    m_bound.bindCurrent(*m_manager);
    m_block = {};
    if (KzHeldDevice device = m_bound.hold(*m_manager)) {
        // A failed read leaves the block zeroed: nothing to build.
        if (!device->getHardwareBlock(m_block))
            m_block = {};
    }
    buildLayout();
    refreshValues();
}

void KzControlsPage::rebuildIfUnbound() {
    // A bound device that has left the list counts as none.
    if (m_bound.hold(*m_manager))
        return;
    rebuild();
}

void KzControlsPage::destroyControls() {
    for (SectionControls& controls : m_sections) {
        if (controls.group)
            controls.group->destroy();
        controls = SectionControls{};
    }
    destroyControl(m_syncLabel);
    destroyControl(m_syncList);
    destroyControl(m_monitorLabel);
    destroyControl(m_monitorList);
}

void KzControlsPage::onTimer(int32_t) {
    // Only what the user can see is kept up to date: no reads while another tab shows or the
    // panel is hidden.
    KzModalDialog* root = rootDialog();
    if (!isEffectivelyVisible() || !root || !root->window() || !platform::isWindowVisible(root->window()))
        return;
    KzHeldDevice device = m_bound.hold(*m_manager);
    if (!device)
        return;
    kzaudio::HardwareBlock scratch{};
    // A read that fails leaves the page as it was rather than showing an empty block.
    if (!device->getHardwareBlock(scratch))
        return;
    if (std::memcmp(&scratch, &m_block, sizeof scratch) == 0)
        return;
    m_block = scratch;
    refreshValues();
}
