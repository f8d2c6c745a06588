/*
 * Drives a tab that edits one mixer: the controls are built once, then values move both ways
 * between them and the mixer. Each handler takes a fresh hold through holdMixer, gives up when no
 * mixer is bound, writes the change and reads the mixer back into the controls. refreshAll does
 * the whole read, and the refresh helpers take a null mixer to mean that there is nothing to show.
 * Levels change unit on the way through wholeDecibels and deviceValue.
 */
#include "asio/panel/kzquillenpage.h"

#include "asio/kzaudiodevice.h"
#include "asio/kzquillenmixer.h"
#include "kztools/inc/kzcheckbox.h"
#include "kztools/inc/kzlistbox.h"
#include "kztools/inc/kzslider.h"
#include "kztools/inc/kzstatictext.h"

namespace {

// The rows follow the selector's order but count from 0: row 0 is selector 1 (kLineConnector), row
// 2 is selector 3.
constexpr const char* kConnectors[3] = {"Line connector", "S/PDIF interface", "Digital audio connector"};
constexpr int32_t kLineConnector = 1;
constexpr int32_t kMuteTextId = 71;
constexpr int32_t kLinkTextId = 59;

// The device counts 1/256 dB; the sliders whole dB.
int32_t wholeDecibels(int32_t deviceValue) {
    // The 16-bit cast restores the sign before the shift, which rounds down: 0xFE80 is -384, or
    // -1.5 dB, and gives -2.
    return int32_t(int16_t(deviceValue)) >> 8;
}

// Shifting the unsigned pattern and casting back keeps the sign: -3 becomes 0xFD00, which is -768.
// Only values from -128 to 127 fit.
int32_t deviceValue(int32_t decibels) {
    return int16_t(uint16_t(decibels) << 8);
}

template <class Control> Control* childOf(KzControl* parent, int32_t textId, const KzRect& rect) {
    auto* control = new Control(textId, rect);
    parent->addChild(control);
    return control;
}

} // namespace

KzQuillenPage::KzQuillenPage(KzTabCtrl* tabs, KzDeviceManager* manager, int32_t kind)
    : KzFamilyPage(kTextId, tabs, manager, kind, Quillen) {
    buildControls();
}

void KzQuillenPage::buildControls() {
    m_connectors = new KzListBox(KzRect(95, 72, 161, 20));
    for (const char* connector : kConnectors)
        m_connectors->addItem(connector);
    addChild(m_connectors);
    childOf<KzStaticText>(this, 70, KzRect(9, 73, 83, 18));
    constexpr int32_t kSliderX[4] = {31, 65, 114, 148};
    for (int32_t i = 0; i < 4; ++i) {
        // These are starting ranges; refreshVolumes replaces a slider's range with the mixer's own
        // before it shows a volume.
        bool output = i >= OutputLeft;
        m_sliders[i] = new KzSlider(KzRect(kSliderX[i], 130, 32, 105), output ? -60 : -3, output ? 0 : 27,
                                    false, output ? 6 : 3);
        addChild(m_sliders[i]);
    }
    childOf<KzStaticText>(this, 11, KzRect(43, 95, 43, 14));
    m_inputMute = childOf<KzCheckBox>(this, kMuteTextId, KzRect(39, 110, 50, 18));
    m_outputMute = childOf<KzCheckBox>(this, kMuteTextId, KzRect(121, 110, 50, 18));
    m_inputDb = childOf<KzStaticText>(this, 0, KzRect(38, 237, 52, 14));
    m_outputDb = childOf<KzStaticText>(this, 0, KzRect(121, 237, 52, 14));
    childOf<KzStaticText>(this, 12, KzRect(120, 95, 52, 14));
    m_link = childOf<KzCheckBox>(this, kLinkTextId, KzRect(64, 255, 92, 18));
}

// The mixer pointer is meant to be used only while the device beside it is held, so callers keep
// the whole Held until they are done. The mixer stays null when holdBound gives no device.
KzQuillenPage::Held KzQuillenPage::holdMixer() const {
    Held held{holdBound()};
    if (held.device)
        held.mixer = held.device->quillenMixer();
    return held;
}

void KzQuillenPage::refreshAll() {
    Held held = holdMixer();
    KzQuillenMixer* mixer = held.mixer;
    bool bound = mixer != nullptr;
    m_connectors->setEnabled(bound);
    // This has to run before refreshConnector, which turns the input pair off again when the line
    // connector is not selected.
    for (KzSlider* slider : m_sliders)
        slider->setEnabled(bound);
    m_inputMute->setEnabled(bound);
    m_outputMute->setEnabled(bound);
    m_link->setEnabled(bound);
    refreshConnector(mixer);
    refreshMutes(mixer);
    refreshVolumes(mixer);
    m_link->setChecked(bound && mixer->gangMode() == 1);
}

void KzQuillenPage::refreshConnector(KzQuillenMixer* mixer) {
    if (!mixer) {
        // Row -1 leaves no connector selected; the sliders were already disabled by refreshAll.
        m_connectors->select(-1);
        return;
    }
    m_connectors->select(mixer->inputSelector() - 1);
    // Only the line connector has an input level to set.
    bool line = mixer->inputSelector() == kLineConnector;
    m_sliders[InputLeft]->setEnabled(line);
    m_sliders[InputRight]->setEnabled(line);
}

void KzQuillenPage::refreshMutes(KzQuillenMixer* mixer) {
    m_inputMute->setChecked(mixer && mixer->inputMute() == 1);
    m_outputMute->setChecked(mixer && mixer->outputMute() == 1);
}

void KzQuillenPage::refreshVolumes(KzQuillenMixer* mixer) {
    for (int32_t i = 0; i < 4; ++i) {
        KzSlider* slider = m_sliders[i];
        bool output = i >= OutputLeft;
        auto side = KzQuillenMixer::Side(i % 2);
        // The input pair rests at 0 while another connector is selected, since there is no input
        // level to show. The null test comes first because the selector is read through the mixer.
        if (!mixer || (!output && mixer->inputSelector() != kLineConnector)) {
            slider->setValue(0);
            continue;
        }
        KzQuillenMixer::Range range = mixer->range(output, side);
        slider->setRange(wholeDecibels(range.minimum), wholeDecibels(range.maximum));
        slider->setValue(wholeDecibels(mixer->volume(output, side)));
    }
    // Each text follows the left slider of its pair; sliderMoved overwrites it afterwards with the
    // slider that was moved.
    showDecibels(m_inputDb, m_sliders[InputLeft]->value());
    showDecibels(m_outputDb, m_sliders[OutputLeft]->value());
}

void KzQuillenPage::showDecibels(KzStaticText* text, int32_t value) {
    KzString line;
    line.format("%d dB", value);
    text->setText(line.c_str());
}

void KzQuillenPage::onValueChanged(KzControl* sender) {
    Held held = holdMixer();
    if (!held.mixer)
        return;
    for (int32_t i = 0; i < 4; ++i)
        if (sender == m_sliders[i])
            sliderMoved(*held.mixer, i);
}

void KzQuillenPage::sliderMoved(KzQuillenMixer& mixer, int32_t slider) {
    bool output = slider >= OutputLeft;
    int32_t value = m_sliders[slider]->value();
    mixer.setVolume(output, KzQuillenMixer::Side(slider % 2), deviceValue(value));
    if (m_link->isChecked()) {
        // Flipping the lowest bit gives the other side of the same pair: 0 and 1 swap, as do 2 and
        // 3.
        int32_t partner = slider ^ 1;
        m_sliders[partner]->setValue(value);
        mixer.setVolume(output, KzQuillenMixer::Side(partner % 2), deviceValue(value));
    }
    // Reads both pairs back, so the sliders stand where the mixer holds them. It also writes the
    // left values into the texts, so the moved slider's text must come after it: with the left
    // output at -6 and the right moved to -12 unlinked, the text ends as "-12 dB".
    refreshVolumes(&mixer);
    showDecibels(output ? m_outputDb : m_inputDb, value);
}

void KzQuillenPage::onSelectionChanged(KzControl* sender) {
    Held held = holdMixer();
    if (!held.mixer || sender != m_connectors)
        return;
    // The mixer sends only 1 to 3; anything else is read back from the device.
    held.mixer->setInputSelector(m_connectors->selection() + 1);
    // The selector decides whether the input sliders are enabled and have a level, so the volumes
    // are read again too.
    refreshConnector(held.mixer);
    refreshMutes(held.mixer);
    refreshVolumes(held.mixer);
}

void KzQuillenPage::onCheckBoxClicked(KzControl* sender) {
    Held held = holdMixer();
    if (!held.mixer)
        return;
    KzQuillenMixer& mixer = *held.mixer;
    if (sender == m_inputMute) {
        // The new value is the opposite of what the box shows, so the box is taken to hold its
        // state from before the click; refreshMutes then sets it from the mixer.
        mixer.setInputMute(m_inputMute->isChecked() ? 0 : 1);
        refreshMutes(&mixer);
    } else if (sender == m_outputMute) {
        mixer.setOutputMute(m_outputMute->isChecked() ? 0 : 1);
        refreshMutes(&mixer);
    } else if (sender == m_link) {
        mixer.setGangMode(m_link->isChecked() ? 0 : 1);
        m_link->setChecked(mixer.gangMode() == 1);
    }
}
