// KzTarvoPage: each fader, box and radio sends its part of the preset in the order the hardware
// expects, then shows what the preset holds.

#include "asio/kzaudiodevice.h"
#include "asio/kztarvomixer.h"
#include "asio/panel/kztarvopage.h"
#include "kztools/inc/kzcheckbox.h"
#include "kztools/inc/kzradiobutton.h"
#include "kztools/inc/kzslider.h"

#include <algorithm>

void KzTarvoPage::onValueChanged(KzControl* sender) {
    Held held = holdMixer();
    if (!held.mixer)
        return;
    for (int32_t fader = 0; fader < 4; ++fader)
        if (sender == m_faders[fader])
            faderMoved(*held.mixer, fader);
}

// Stores the volume, brings the slider and any linked partner to it, then sends both. applyControl
// is given only a control and an index, so the preset has to hold the new value before each call.
// Fader 3 pushed to 128 with the link on stores 127 for faders 3 and 2, sends 2 and then 3, and
// shows "0.00 dB".
void KzTarvoPage::faderMoved(KzTarvoMixer& mixer, int32_t fader) {
    TarvoPreset& preset = mixer.preset();
    int32_t pair = fader / 2;
    int32_t partner = fader ^ 1;
    // Set before showPairText, which uses it to choose the volume it prints.
    m_lastMoved[pair] = fader & 1;
    preset.volume[fader] = uint8_t(std::clamp(m_faders[fader]->value(), 0, int32_t(kLimits[pair])));
    // Writing the clamped value back moves the slider off the one position above the limit.
    m_faders[fader]->setValue(preset.volume[fader]);
    // The link only decides whether the partner follows; the hardware never hears of it.
    if (m_link->isChecked()) {
        preset.volume[partner] = preset.volume[fader];
        m_faders[partner]->setValue(preset.volume[partner]);
        mixer.applyControl(KzTarvoMixer::Volume, partner);
    }
    mixer.applyControl(KzTarvoMixer::Volume, fader);
    showPairText(pair, preset);
}

void KzTarvoPage::onCheckBoxClicked(KzControl* sender) {
    Held held = holdMixer();
    if (!held.mixer)
        return;
    TarvoPreset& preset = held.mixer->preset();
    if (sender == m_link) {
        // Switching the link on does not align the faders; the partner takes over the volume only
        // when one of the pair is next moved.
        preset.gangMode = !preset.gangMode;
        m_link->setChecked(preset.gangMode);
        return;
    }
    mixBoxClicked(*held.mixer, sender);
}

// Toggles from the preset, not from what the box shows: 1 becomes 0 and any other value becomes 1.
// The result tells whether the sender was one of the six boxes.
bool KzTarvoPage::mixBoxClicked(KzTarvoMixer& mixer, KzControl* sender) {
    TarvoPreset& preset = mixer.preset();
    for (int32_t i = 0; i < 3; ++i) {
        if (sender == m_analogMix[i]) {
            preset.analogMx[i] = preset.analogMx[i] == 1 ? 0 : 1;
            mixer.applyControl(KzTarvoMixer::AnalogMix, i);
            m_analogMix[i]->setChecked(preset.analogMx[i] == 1);
            return true;
        }
        if (sender == m_digitalMix[i]) {
            preset.digitalMx[i] = preset.digitalMx[i] == 1 ? 0 : 1;
            mixer.applyControl(KzTarvoMixer::DigitalMix, i);
            m_digitalMix[i]->setChecked(preset.digitalMx[i] == 1);
            return true;
        }
    }
    return false;
}

// Offers the sender to each group of radios in turn; since the groups share no radio, at most one
// of them acts.
void KzTarvoPage::onRadioClicked(KzControl* sender) {
    Held held = holdMixer();
    if (!held.mixer)
        return;
    KzTarvoMixer& mixer = *held.mixer;
    if (sender == m_clock[0] || sender == m_clock[1])
        clockClicked(mixer, sender == m_clock[1] ? 1 : 0);
    for (int32_t radio = 0; radio < 4; ++radio)
        if (sender == m_rates[radio])
            rateClicked(mixer, radio);
    pairClicked(mixer, sender);
    // The pair and clock handlers uncheck only the opposite radio, so the clicked one is checked
    // here for all groups. The cast relies on this handler being called with radio buttons only.
    static_cast<KzRadioButton*>(sender)->setChecked(true);
}

// Choosing source 1 also stores and sends inputSrcA 1, after the clock itself. This code does not
// put the earlier input back: on return to source 0, showClockDependents shows whatever inputSrcA
// the preset then holds.
void KzTarvoPage::clockClicked(KzTarvoMixer& mixer, int32_t source) {
    TarvoPreset& preset = mixer.preset();
    preset.clockSrc = uint32_t(source);
    mixer.applyControl(KzTarvoMixer::ClockSrc);
    // The external clock arrives on the analog input's second source, which the hardware must use.
    if (source == 1) {
        preset.inputSrcA = 1;
        mixer.applyControl(KzTarvoMixer::InputSrcA);
    }
    m_clock[source ^ 1]->setChecked(false);
    showClockDependents(preset);
}

void KzTarvoPage::rateClicked(KzTarvoMixer& mixer, int32_t radio) {
    TarvoPreset& preset = mixer.preset();
    if (radio == 0) {
        // The automatic rate, when already on, stays on: a click on a checked radio changes nothing.
        if (preset.autoFreq == 0) {
            preset.autoFreq = 1;
            mixer.applyControl(KzTarvoMixer::AutoFreq);
        }
    } else {
        // Both fields are stored before either is sent, and the automatic rate is switched off
        // before the fixed one goes out: radio 3 stores freq 2 and autoFreq 0, then sends AutoFreq
        // and Freq. Radio 0 leaves freq as it was.
        preset.freq = uint32_t(radio - 1);
        preset.autoFreq = 0;
        mixer.applyControl(KzTarvoMixer::AutoFreq);
        mixer.applyControl(KzTarvoMixer::Freq);
    }
    showRates(preset);
}

// The radios of the two-way fields that simply take the clicked value: InputSrcA, InputSrcD,
// Outmix and ProfessionalMode.
bool KzTarvoPage::pairClicked(KzTarvoMixer& mixer, KzControl* sender) {
    TarvoPreset& preset = mixer.preset();
    struct Pair {
        // A reference to the page's own array, so the table below copies no radios.
        KzRadioButton* (&radios)[2];
        KzTarvoMixer::Control control;
    };
    Pair pairs[] = {{m_inputA, KzTarvoMixer::InputSrcA},
                    {m_inputD, KzTarvoMixer::InputSrcD},
                    {m_outmix, KzTarvoMixer::Outmix},
                    {m_mode, KzTarvoMixer::ProfessionalMode}};
    for (Pair& pair : pairs) {
        // The radio's place in its pair is the value to store; -1 means the sender belongs to
        // another pair.
        int32_t value = sender == pair.radios[1] ? 1 : sender == pair.radios[0] ? 0 : -1;
        if (value < 0)
            continue;
        switch (pair.control) {
        case KzTarvoMixer::InputSrcA:
            preset.inputSrcA = uint32_t(value);
            break;
        case KzTarvoMixer::InputSrcD:
            preset.inputSrcD = uint32_t(value);
            break;
        case KzTarvoMixer::Outmix:
            preset.outmix = uint32_t(value);
            break;
        // Only ProfessionalMode gets here, as the other three controls in the table have their own
        // case. A new pair in the table needs a case too, or it would write this field.
        default:
            preset.professionalMode = value == 1;
            break;
        }
        mixer.applyControl(pair.control);
        // Flipping the value gives the opposite radio; onRadioClicked checks the clicked one
        // afterwards.
        pair.radios[value ^ 1]->setChecked(false);
        return true;
    }
    return false;
}
