/*
 * Builds the ASIO tab and keeps its controls in step with the choices made on it. The constructor
 * copies the current settings from the driver, builds the controls and only then fills them,
 * because the display methods use the control pointers. Click and selection handlers change a
 * value and then show the result again. Dithering goes straight to the driver and the priority to
 * the process, while resolution, byte order and performance mode stay in the page's members until
 * they are read through its accessors.
 */
#include "asio/panel/kzasiopage.h"

#include "asio/kzasiodriver.h"
#include "asio/kzdriversettings.h"
#include "kztools/inc/kzcheckbox.h"
#include "kztools/inc/kzgroupbox.h"
#include "kztools/inc/kzlistbox.h"
#include "kztools/inc/kzradiobutton.h"
#include "kztools/inc/kzstatictext.h"
#include "platform/kernel/processpriority.h"

namespace {

using platform::PriorityClass;

constexpr int32_t kPageTextId = 26;
constexpr int32_t kResolutions[3] = {16, 24, 32};
// Runs parallel to kResolutions: entry i labels the radio button that selects kResolutions[i].
constexpr int32_t kResolutionTextIds[3] = {19, 21, 22};
constexpr int32_t kDitheringTextId = 28;
constexpr int32_t kPerformanceTextId = 29;
constexpr int32_t kOutputLatencyTextId = 30;
constexpr int32_t kInputLatencyTextId = 31;

// The priority list's entries, in list order.
constexpr PriorityClass kPriorities[5] = {PriorityClass::Idle, PriorityClass::BelowNormal,
                                          PriorityClass::Normal, PriorityClass::AboveNormal,
                                          PriorityClass::High};
// Must keep the order and length of kPriorities, since a list index is used directly in that
// array.
constexpr const char* kPriorityNames[5] = {"Low", "Below Normal", "Normal", "Above Normal", "High"};
// List entry i stands for performance mode i + 1, so "Normal" at index 3 is mode 4.
constexpr const char* kModeNames[5] = {"Highspeed", "Rapid", "Fast", "Normal", "Relaxed"};

// The list entry of a priority class; normal and realtime both show "Normal".
int32_t priorityIndex(PriorityClass priority) {
    switch (priority) {
    case PriorityClass::Idle:
        return 0;
    case PriorityClass::BelowNormal:
        return 1;
    case PriorityClass::AboveNormal:
        return 3;
    case PriorityClass::High:
        return 4;
    default:
        return 2;
    }
}

// Taking the array by reference to exactly five items makes a table of another length fail to
// compile. The caller has to add the new list to a parent.
KzListBox* listOf(const KzRect& rect, const char* const (&items)[5]) {
    auto* list = new KzListBox(rect);
    for (const char* item : items)
        list->addItem(item);
    return list;
}

} // namespace

KzAsioPage::KzAsioPage(KzSettingsPanel* panel, KzTabCtrl* tabs, KzAsioDriver* driver)
    : KzTabPane(kPageTextId, tabs), m_driver(driver), m_panel(panel) {
    setText("ASIO");
    m_resolution = driver->resolution();
    m_performanceMode = driver->performanceMode();
    m_swapBytes = readSwapLsbMsb(driver->settingsKey()) ? 1 : 0;
    buildResolution();
    buildOptions();
    buildPerformance();
    showPriority();
    refreshDisplay();
}

void KzAsioPage::buildResolution() {
    auto* group = new KzGroupBox(0, KzRect(10, 74, 150, 100));
    group->setText("ASIO resolution");
    addChild(group);
    for (int32_t i = 0; i < 3; ++i) {
        // The buttons are 20 high and stand directly below one another, with tops at 88, 108 and
        // 128.
        m_resolutionRadios[i] = new KzRadioButton(kResolutionTextIds[i], KzRect(14, 88 + 20 * i, 80, 20));
        group->addChild(m_resolutionRadios[i]);
    }
}

void KzAsioPage::buildOptions() {
    m_dithering = new KzCheckBox(kDitheringTextId, KzRect(165, 74, 110, 20));
    addChild(m_dithering);
    m_swap = new KzCheckBox(0, KzRect(165, 94, 130, 20));
    m_swap->setText("swap LSB<->MSB");
    addChild(m_swap);
    auto* label = new KzStaticText(0, KzRect(170, 118, 110, 18));
    label->setText("Application priority:");
    addChild(label);
    m_priority = listOf(KzRect(285, 114, 130, 21), kPriorityNames);
    addChild(m_priority);
}

void KzAsioPage::buildPerformance() {
    auto* group = new KzGroupBox(kPerformanceTextId, KzRect(10, 178, 340, 81));
    addChild(group);
    m_performance = listOf(KzRect(14, 194, 132, 21), kModeNames);
    group->addChild(m_performance);
    m_outputLatency = new KzStaticText(kOutputLatencyTextId, KzRect(14, 217, 332, 18));
    group->addChild(m_outputLatency);
    m_inputLatency = new KzStaticText(kInputLatencyTextId, KzRect(14, 237, 332, 18));
    group->addChild(m_inputLatency);
}

void KzAsioPage::showPriority() {
    // Reads the priority back from the process, so the list shows what is in force even if a
    // change was refused.
    m_priority->select(priorityIndex(platform::getPriorityClass()));
}

void KzAsioPage::refreshDisplay() {
    for (int32_t i = 0; i < 3; ++i)
        m_resolutionRadios[i]->setChecked(m_resolution == kResolutions[i]);
    m_dithering->setChecked(m_driver->dithering());
    m_swap->setChecked(m_swapBytes != 0);
    // Modes 1 to 5 select entries 0 to 4. Any other mode shows as "Normal", though the latencies
    // below are still asked for with the mode as it stands.
    bool known = m_performanceMode >= 1 && m_performanceMode <= 5;
    m_performance->select(known ? m_performanceMode - 1 : 3);

    KzLatencies latencies = m_driver->latenciesFor(m_performanceMode);
    auto rate = int64_t(m_driver->integerSampleRate());
    // The product is formed in 64 bits so large sample counts cannot overflow, and the result is
    // cut to whole milliseconds: 512 samples at 44100 give 11. A rate of 0 gives 0 instead of a
    // division by zero.
    auto ms = [rate](int32_t samples) { return rate > 0 ? int32_t(int64_t(samples) * 1000 / rate) : 0; };
    KzString text;
    text.format("Output latency : %d samples / %d ms", latencies.output, ms(latencies.output));
    m_outputLatency->setText(text.c_str());
    text.format("Input latency : %d samples / %d ms", latencies.input, ms(latencies.input));
    m_inputLatency->setText(text.c_str());
}

void KzAsioPage::onRadioClicked(KzControl* sender) {
    for (int32_t i = 0; i < 3; ++i)
        if (sender == m_resolutionRadios[i])
            m_resolution = kResolutions[i];
    // Sets all three buttons from m_resolution, so exactly the one that matches stays checked.
    refreshDisplay();
}

void KzAsioPage::onCheckBoxClicked(KzControl* sender) {
    if (sender == m_dithering) {
        // Asks for the opposite of what the box shows, then sets the box from what the driver
        // reports.
        m_driver->setDithering(!m_dithering->isChecked());
        m_dithering->setChecked(m_driver->dithering());
    } else if (sender == m_swap) {
        m_swapBytes = m_swapBytes ? 0 : 1;
        m_swap->setChecked(m_swapBytes != 0);
    }
}

void KzAsioPage::onSelectionChanged(KzControl* sender) {
    if (sender == m_priority) {
        // The index is checked before it is used in kPriorities; without a valid selection the
        // priority stays and the list returns to the current one.
        int32_t index = m_priority->selection();
        if (index >= 0 && index < 5)
            platform::setPriorityClass(kPriorities[index]);
        showPriority();
    } else if (sender == m_performance) {
        int32_t index = m_performance->selection();
        // Entry 0 becomes mode 1; a selection outside the list falls back to mode 4. The refresh
        // then works out the latencies for the new mode.
        m_performanceMode = index >= 0 && index <= 4 ? index + 1 : 4;
        refreshDisplay();
    }
}
