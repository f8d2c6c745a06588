// KzUsbPage: what the current device offers, the choice corrected to fit it, and the channel lists.

#include "asio/kzaudiodevice.h"
#include "asio/kzdescriptorsearch.h"
#include "asio/kzdevicekind.h"
#include "asio/kzdevicemanager.h"
#include "asio/panel/kzsettingspanel.h"
#include "asio/panel/kzusbpage.h"
#include "kztools/inc/kzcheckbox.h"
#include "kztools/inc/kzlistbox.h"
#include "kztools/inc/kzradiobutton.h"
#include "kztools/inc/kzstatictext.h"

#include <algorithm>
#include <cstring>
#include <utility>

// Works out what the current device can stream and bends the user's choice to fit it.
// recomputeFormats settles the configuration first, because fillTables searches the descriptors
// with it. The two direction tables and the enabled radios that come out are what runPasses steers
// the choice by. updateChannelLists then shows the table cells at the final rate and depth, so it
// has to run after the passes.
int32_t KzUsbPage::rateIndex(int32_t rate) {
    const int32_t* at = std::find(std::begin(kRates), std::end(kRates), rate);
    return at == std::end(kRates) ? 1 : int32_t(at - kRates);
}

// A depth outside the list still gives a valid table index, but the chosen value itself is left as
// it is.
int32_t KzUsbPage::bitsIndex(int32_t bits) {
    const int32_t* at = std::find(std::begin(kBitDepths), std::end(kBitDepths), bits);
    return at == std::end(kBitDepths) ? 0 : int32_t(at - kBitDepths);
}

// Each rate takes 32 cells, 4 depths of 8 counts. 48000 Hz, 24 bits and 2 channels give 2 * 32 + 2
// * 8 + 1 = 81; the last cell is 159. Nothing is checked here, so channels must be 1 to 8: a 0
// would land on a neighbouring cell or before the table.
int32_t KzUsbPage::entry(int32_t rateIndex, int32_t bitsIndex, int32_t channels) {
    return rateIndex * 32 + bitsIndex * 8 + (channels - 1);
}

bool KzUsbPage::offersOutput(int32_t rateIndex, int32_t bitsIndex, int32_t channels) const {
    return m_output.table[entry(rateIndex, bitsIndex, channels)] != 0;
}

bool KzUsbPage::offersInput(int32_t rateIndex, int32_t bitsIndex, int32_t channels) const {
    return m_input.table[entry(rateIndex, bitsIndex, channels)] != 0;
}

// fillTables only enables radios and checkOrStep only checks them, so whatever the previous device
// left must be cleared here first.
void KzUsbPage::resetRadios() {
    for (KzRadioButton* radio : m_rateRadios) {
        radio->setEnabled(false);
        radio->setChecked(false);
    }
    for (KzRadioButton* radio : m_bitsRadios) {
        radio->setEnabled(false);
        radio->setChecked(false);
    }
}

void KzUsbPage::recomputeFormats() {
    fillDeviceList();
    resetRadios();
    m_configurations->setEnabled(false);
    m_configurations->setVisible(false);
    m_configurations->clearItems();
    // Without a current device the tables stay zero, and the channel lists come out empty.
    std::memset(m_output.table, 0, sizeof m_output.table);
    std::memset(m_input.table, 0, sizeof m_input.table);
    bool note = false;
    if (KzHeldDevice device = m_manager->holdCurrent()) {
        kzaudio::DeviceInfo info{};
        bool haveInfo = device->getInfo(info);
        const kzaudio::DescriptorBlock& block = device->descriptorBlock();
        int32_t configurations = std::min<int32_t>(block.configurationCount, kzaudio::kMaxConfigurations);
        if (configurations > 1) {
            m_configurations->setEnabled(true);
            m_configurations->setVisible(true);
            for (int32_t i = 1; i <= configurations; ++i) {
                KzString item;
                item.format("Configuration #%d", i);
                m_configurations->addItem(item.c_str());
            }
        }
        // The index counts from 0, so "Configuration #1" is 0. With a single configuration the
        // list is empty, so the device's own index replaces the choice each time.
        if (m_choice.configuration == -1 || m_choice.configuration >= m_configurations->itemCount())
            m_choice.configuration = int32_t(info.configurationIndex);
        m_configurations->select(m_choice.configuration);
        fillTables(block);
        // Without device info the tables are still filled, but the choice is neither defaulted nor
        // corrected and the note stays hidden.
        if (haveInfo) {
            fillDefaults(info);
            runPasses();
            // Compared after the passes, since they may have stepped the bit depth.
            note = m_panel->resolution() != m_choice.bitDepth;
        }
    }
    showNote(note);
    updateChannelLists();
}

void KzUsbPage::fillTables(const kzaudio::DescriptorBlock& block) {
    // A format counts as offered when the search finds it with either value of the flag.
    auto offers = [&](int32_t rate, int32_t bits, int32_t channels, KzDirection direction) {
        auto c = uint32_t(m_choice.configuration);
        return kzFindAlternateSetting(block, c, uint32_t(rate), uint32_t(bits), uint32_t(channels), true,
                                      direction)
                   .found ||
               kzFindAlternateSetting(block, c, uint32_t(rate), uint32_t(bits), uint32_t(channels), false,
                                      direction)
                   .found;
    };
    for (int32_t r = 0; r < 5; ++r) {
        for (int32_t b = 0; b < 4; ++b) {
            for (int32_t n = 1; n <= kMaxChannels; ++n) {
                bool out = offers(kRates[r], kBitDepths[b], n, KzDirection::HostToDevice);
                bool in = offers(kRates[r], kBitDepths[b], n, KzDirection::DeviceToHost);
                m_output.table[entry(r, b, n)] = out ? 1 : 0;
                m_input.table[entry(r, b, n)] = in ? 1 : 0;
                // One direction at one channel count is enough to enable both radios. An enabled
                // rate and an enabled depth may therefore come from different formats; the table
                // cell decides about the pair.
                if (out || in) {
                    m_rateRadios[r]->setEnabled(true);
                    m_bitsRadios[b]->setEnabled(true);
                }
            }
        }
    }
}

// Fills just the fields still at 0, so a choice made earlier survives a recomputation.
void KzUsbPage::fillDefaults(const kzaudio::DeviceInfo& info) {
    if (m_choice.rate == 0)
        m_choice.rate = int32_t(info.sampleRate);
    if (m_choice.bitDepth == 0)
        m_choice.bitDepth = int32_t(info.inputChannels != 0 ? info.inputBitDepth : info.outputBitDepth);
    if (m_choice.outputs == 0) {
        // The tables end at 8 channels, so a device reporting 10 starts at 8.
        m_choice.outputs = int32_t(std::min<uint32_t>(info.outputChannels, kMaxChannels));
        m_choice.outputEnabled = m_choice.outputs != 0;
    }
    if (m_choice.inputs == 0) {
        m_choice.inputs = int32_t(std::min<uint32_t>(info.inputChannels, kMaxChannels));
        m_choice.inputEnabled = m_choice.inputs != 0;
    }
}

// Enabled radios do not change during the passes, so a value in its list settles after at most
// four steps. If no radio is enabled, the values circle until the limit; 1000 is a multiple of
// both 5 and 4, so they end where they began.
void KzUsbPage::runPasses() {
    // A switch-off remembered from an earlier run must not be undone by this one.
    m_output.offByPass = false;
    m_input.offByPass = false;
    for (int32_t pass = 0; pass < kMaxPasses; ++pass)
        if (!passStep())
            return;
}

namespace {

// The radio of the chosen value is checked when enabled; otherwise the value steps to the next
// lower one of the list, the lowest to the highest. A value outside the list stays. True when it
// stepped.
template <std::size_t N>
bool checkOrStep(int32_t& value, const int32_t (&values)[N], KzRadioButton* const (&radios)[N]) {
    const int32_t* at = std::find(std::begin(values), std::end(values), value);
    if (at == std::end(values))
        return false;
    std::size_t k = std::size_t(at - values);
    if (radios[k]->isEnabled()) {
        radios[k]->setChecked(true);
        return false;
    }
    // 88200 steps to 48000; 32000 has k = 0 and wraps to index 4, 96000.
    value = values[(k + N - 1) % N];
    return true;
}

} // namespace

// One consistency pass; true when it stepped the rate or the bit depth.
bool KzUsbPage::passStep() {
    // Channels are fitted to the values before the step. A step returns true, which brings another
    // pass to fit them to the new values.
    fitChannels(m_output);
    fitChannels(m_input);
    bool rateStepped = checkOrStep(m_choice.rate, kRates, m_rateRadios);
    // Called apart from the rate step, because a short-circuiting || would skip the depth whenever
    // the rate stepped.
    bool bitsStepped = checkOrStep(m_choice.bitDepth, kBitDepths, m_bitsRadios);
    return rateStepped || bitsStepped;
}

// The highest channel count the choice's rate and depth offer, when the chosen one is not offered.
// A direction that was on stays wanted while the passes step through formats without it, so a
// later pass that lands on a format offering it switches it on again.
void KzUsbPage::fitChannels(Direction& side) {
    int32_t r = rateIndex(m_choice.rate);
    int32_t b = bitsIndex(m_choice.bitDepth);
    int32_t n = *side.channels;
    if (n <= 0)
        return;
    if (n <= kMaxChannels && side.table[entry(r, b, n)]) {
        // A direction that is off without the flag was not switched off by these passes and stays
        // off.
        if (std::exchange(side.offByPass, false))
            *side.enabled = true;
        return;
    }
    // Keeps the flag from earlier passes, as enabled is already false by the second miss.
    side.offByPass = side.offByPass || *side.enabled;
    *side.enabled = false;
    // With 6 chosen and cells for 1 and 2 offered, this settles on 2.
    for (int32_t count = kMaxChannels; count >= 1; --count) {
        if (side.table[entry(r, b, count)]) {
            *side.channels = count;
            *side.enabled = true;
            side.offByPass = false;
            return;
        }
    }
}

void KzUsbPage::showNote(bool on) {
    for (KzStaticText* line : m_note)
        line->setVisible(on);
}

void KzUsbPage::fillChannelList(Direction& side) {
    side.list->clearItems();
    side.available = false;
    side.highest = 0;
    int32_t r = rateIndex(m_choice.rate);
    int32_t b = bitsIndex(m_choice.bitDepth);
    for (int32_t n = 1; n <= kMaxChannels; ++n) {
        if (!side.table[entry(r, b, n)])
            continue;
        KzString text;
        if (n == 1)
            text = "1";
        else if (n == 2)
            text = "1+2";
        else
            text.format("1...%d", n);
        // Offered counts may have gaps, so the item carries its count less one: offers of 2 and 8
        // sit at positions 0 and 1 with data 1 and 7.
        side.list->setItemData(side.list->addItem(text.c_str()), n - 1);
        side.available = true;
        side.highest = n;
    }
}

// Needs fillChannelList first, for the items and the highest count.
void KzUsbPage::showDirection(Direction& side) {
    if (*side.enabled) {
        if (*side.channels == 0)
            *side.channels = side.highest;
        side.list->selectByData(*side.channels - 1);
        side.list->setEnabled(side.list->itemCount() > 1);
    } else {
        side.list->select(-1);
        side.list->setEnabled(false);
    }
}

void KzUsbPage::updateChannelLists() {
    fillChannelList(m_output);
    fillChannelList(m_input);
    for (Direction* side : {&m_output, &m_input}) {
        side->box->setEnabled(side->available);
        side->label->setEnabled(side->available);
    }
    {
        KzHeldDevice device = m_manager->holdCurrent();
        // Comes after the loop above, which would otherwise enable the boxes again.
        if (device && device->isKind(int32_t(KzDeviceKind::OwnAsioMode))) {
            m_output.box->setEnabled(false);
            m_input.box->setEnabled(false);
        }
    }
    for (Direction* side : {&m_output, &m_input}) {
        side->list->setEnabled(side->available && side->list->itemCount() >= 2);
        side->box->setChecked(*side->enabled);
    }
    // A device offering one direction only: that direction is on, and cannot be switched off.
    for (auto [only, other] : {std::pair{&m_output, &m_input}, std::pair{&m_input, &m_output}}) {
        // Availability is that of the chosen rate and depth, so a device with both directions also
        // gets here at a format just one of them offers.
        if (!only->available || other->available)
            continue;
        only->box->setEnabled(false);
        if (!*only->enabled) {
            onCheckBoxClicked(only->box);
            return;
        }
    }
    // The last enabled direction cannot be switched off.
    if (m_choice.outputEnabled && !m_choice.inputEnabled)
        m_output.box->setEnabled(false);
    if (m_choice.inputEnabled && !m_choice.outputEnabled)
        m_input.box->setEnabled(false);
    showDirection(m_output);
    showDirection(m_input);
}
