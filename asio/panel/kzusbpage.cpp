// KzUsbPage: construction, the device list and the notifications of its controls.

#include "asio/panel/kzusbpage.h"

#include "asio/kzaudiodevice.h"
#include "asio/kzdevicemanager.h"
#include "kztools/inc/kzcheckbox.h"
#include "kztools/inc/kzgroupbox.h"
#include "kztools/inc/kzlistbox.h"
#include "kztools/inc/kzradiobutton.h"
#include "kztools/inc/kzstatictext.h"

namespace {

// Builds the page's controls and turns what the user does with them into changes of m_choice or of
// the manager's current device. Output and input share their methods: each works on a Direction,
// whose pointers lead to that direction's fields in the choice. A new rate, bit depth or
// configuration goes through recomputeFormats, which may correct the choice; a clicked direction
// box goes through updateChannelLists; a picked channel count just changes the choice.
constexpr int32_t kPageTextId = 8;
constexpr int32_t kDeviceTextId = 9;
constexpr int32_t kChannelsTextId = 10;
constexpr int32_t kInputTextId = 11;
constexpr int32_t kOutputTextId = 12;
constexpr int32_t kFirstRateTextId = 14;
constexpr int32_t kFirstBitsTextId = 19;
constexpr int32_t kRateGroupTextId = 23;
constexpr int32_t kBitsGroupTextId = 24;

constexpr const char* kNoteTexts[KzUsbPage::kNoteLines] = {
    "Note: The Application uses a ", "different resolution than",    "the ASIO driver.", "",
    "See folder \"ASIO\" for",       "Application used resolution.",
};

} // namespace

KzUsbPage::KzUsbPage(KzTabCtrl* tabs, KzDeviceManager* manager, KzSettingsPanel* panel, KzAsioDriver* driver)
    : KzTabPane(kPageTextId, tabs), m_manager(manager), m_panel(panel), m_driver(driver) {
    setText("USB");
    // These pointers lead into m_choice itself, so resetFormat can assign a fresh value to it
    // without setting them again, but the member must not move.
    m_output.channels = &m_choice.outputs;
    m_output.enabled = &m_choice.outputEnabled;
    m_input.channels = &m_choice.inputs;
    m_input.enabled = &m_choice.inputEnabled;
    buildControls();
    fillDeviceList();
}

void KzUsbPage::buildControls() {
    addChild(new KzStaticText(kDeviceTextId, KzRect(11, 75, 80, 20)));
    m_devices = new KzListBox(KzRect(94, 75, 220, 20));
    addChild(m_devices);
    buildDirection(m_output, 97, kOutputTextId);
    m_configurations = new KzListBox(KzRect(290, 97, 130, 20));
    m_configurations->setEnabled(false);
    m_configurations->setVisible(false);
    addChild(m_configurations);
    buildDirection(m_input, 117, kInputTextId);
    buildRadios();
    for (int32_t k = 0; k < kNoteLines; ++k) {
        m_note[k] = new KzStaticText(0, KzRect(211, 147 + 16 * k, 190, 16));
        m_note[k]->setText(kNoteTexts[k]);
        addChild(m_note[k]);
    }
}

// The box and the list of one direction at row y; the label sits 3 pixels lower, as its text does.
void KzUsbPage::buildDirection(Direction& side, int32_t y, int32_t boxTextId) {
    side.box = new KzCheckBox(boxTextId, KzRect(11, y, 70, 20));
    side.box->setEnabled(false);
    addChild(side.box);
    side.label = new KzStaticText(kChannelsTextId, KzRect(94, y + 3, 80, 20));
    side.label->setEnabled(false);
    addChild(side.label);
    side.list = new KzListBox(KzRect(180, y, 100, 20));
    side.list->setEnabled(false);
    addChild(side.list);
}

void KzUsbPage::buildRadios() {
    auto* rates = new KzGroupBox(kRateGroupTextId, KzRect(12, 148, 95, 120));
    addChild(rates);
    for (int32_t k = 0; k < 5; ++k) {
        // Radio k stands for kRates[k], and onRadioClicked relies on that order: k = 2 is 48000,
        // with text id 16 at y = 202.
        m_rateRadios[k] = new KzRadioButton(kFirstRateTextId + k, KzRect(15, 162 + 20 * k, 80, 20));
        rates->addChild(m_rateRadios[k]);
    }
    auto* bits = new KzGroupBox(kBitsGroupTextId, KzRect(112, 148, 95, 100));
    addChild(bits);
    for (int32_t k = 0; k < 4; ++k) {
        m_bitsRadios[k] = new KzRadioButton(kFirstBitsTextId + k, KzRect(116, 162 + 20 * k, 80, 20));
        bits->addChild(m_bitsRadios[k]);
    }
}

void KzUsbPage::fillDeviceList() {
    m_devices->clearItems();
    // Held to the end of the method, so the count, the indices and the current device are read
    // under one lock. Row i of the list is the manager's index i, which onSelectionChanged hands
    // back to selectByIndex.
    auto lock = m_manager->lockList();
    for (int32_t i = 0; i < m_manager->deviceCount(); ++i) {
        KzAudioDevice* device = m_manager->deviceAt(i);
        m_devices->addItem(device->productName().c_str());
        if (device == m_manager->currentDevice())
            m_devices->select(i);
    }
}

void KzUsbPage::resetFormat() {
    // A zero field, or a configuration of -1, lets recomputeFormats take the device's own format
    // in its place.
    m_choice = KzFormatChoice{};
    recomputeFormats();
}

void KzUsbPage::onShow(bool visible) {
    if (visible)
        recomputeFormats();
}

KzUsbPage::Direction* KzUsbPage::directionOfBox(KzControl* sender) {
    if (sender == m_output.box)
        return &m_output;
    if (sender == m_input.box)
        return &m_input;
    return nullptr;
}

void KzUsbPage::onSelectionChanged(KzControl* sender) {
    if (sender == m_devices) {
        // The driver then re-initialises the panel, which resets this page.
        m_manager->selectByIndex(m_devices->selection());
    } else if (sender == m_configurations) {
        m_choice.configuration = m_configurations->selection();
        recomputeFormats();
    } else if (sender == m_output.list) {
        selectionChanged(m_output);
    } else if (sender == m_input.list) {
        selectionChanged(m_input);
    }
}

// Item data holds the channel count less one, so picking "1...4" (data 3) stores 4. A list without
// a selection switches its direction off.
void KzUsbPage::selectionChanged(Direction& side) {
    int32_t selection = side.list->selection();
    if (selection < 0) {
        *side.enabled = false;
        side.list->select(-1);
        side.list->setEnabled(false);
        side.box->setChecked(false);
        return;
    }
    *side.channels = side.list->itemData(selection) + 1;
    side.list->selectByData(*side.channels - 1);
}

void KzUsbPage::onCheckBoxClicked(KzControl* sender) {
    Direction* side = directionOfBox(sender);
    if (!side)
        return;
    boxClicked(*side);
    updateChannelLists();
}

// The flag decides, not the box's own state: it flips first, and setChecked makes the box follow.
// Switching off keeps the channel count, so switching on again can select the same entry.
void KzUsbPage::boxClicked(Direction& side) {
    *side.enabled = !*side.enabled;
    if (*side.enabled) {
        side.list->selectByData(*side.channels - 1);
        side.list->setEnabled(side.list->itemCount() > 1);
    } else {
        side.list->select(-1);
        side.list->setEnabled(false);
    }
    side.box->setChecked(*side.enabled);
}

void KzUsbPage::onRadioClicked(KzControl* sender) {
    // The checked radio already stands for the choice, so there is nothing to recompute.
    if (static_cast<KzRadioButton*>(sender)->isChecked())
        return;
    for (int32_t k = 0; k < 5; ++k)
        if (sender == m_rateRadios[k])
            m_choice.rate = kRates[k];
    for (int32_t k = 0; k < 4; ++k)
        if (sender == m_bitsRadios[k] && m_manager->currentDevice())
            m_choice.bitDepth = kBitDepths[k];
    // Clears all radios and checks the ones that match the corrected choice, so none is checked
    // here.
    recomputeFormats();
}
