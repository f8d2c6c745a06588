/*
 * Builds the controls of a mixer tab and shows a preset in them; nothing here writes to the
 * preset. refreshFromPreset takes hold of the mixer, enables or disables everything, then either
 * clears the page or passes the preset to showPreset. That fills the simple controls itself and
 * leaves the rates, the controls that depend on the clock and the dB texts to helpers, which the
 * click and fader handlers call again after a change.
 */
#include "asio/panel/kztarvopage.h"

#include "asio/kzaudiodevice.h"
#include "asio/kztarvomixer.h"
#include "kztools/inc/kzcheckbox.h"
#include "kztools/inc/kzgroupbox.h"
#include "kztools/inc/kzradiobutton.h"
#include "kztools/inc/kzslider.h"
#include "kztools/inc/kzstatictext.h"

namespace {

// Each top is a whole number of steps (11 and 8 times 16) and lies one above the pair's kLimits
// value; faderMoved clamps the extra position away, so 176 is stored as 175.
constexpr int32_t kFaderTops[2] = {176, 128};
constexpr int32_t kFaderStep = 16;
constexpr int32_t kFaderX[4] = {152, 180, 219, 247};
constexpr int32_t kMixTextIds[3] = {50, 51, 61};

KzGroupBox* groupOn(KzControl* page, int32_t textId, const KzRect& rect) {
    auto* group = new KzGroupBox(textId, rect);
    page->addChild(group);
    return group;
}

template <class Control> Control* childOf(KzControl* parent, int32_t textId, const KzRect& rect) {
    auto* control = new Control(textId, rect);
    parent->addChild(control);
    return control;
}

// A pair of radios for the values 0 and 1, one below the other.
void radioPair(KzControl* group, int32_t x, int32_t y, int32_t width, const int32_t (&textIds)[2],
               KzRadioButton* (&radios)[2]) {
    for (int32_t i = 0; i < 2; ++i)
        radios[i] = childOf<KzRadioButton>(group, textIds[i], KzRect(x, y + 18 * i, width, 18));
}

// Any value other than 0 or 1 leaves both radios unchecked; showClockDependents passes 2 for just
// that.
void showPair(KzRadioButton* const (&radios)[2], uint32_t value) {
    radios[0]->setChecked(value == 0);
    radios[1]->setChecked(value == 1);
}

} // namespace

KzTarvoPage::KzTarvoPage(KzTabCtrl* tabs, KzDeviceManager* manager, int32_t kind)
    : KzFamilyPage(kTextId, tabs, manager, kind, Tarvo) {
    setText("Tarvo");
    buildControls();
}

void KzTarvoPage::buildControls() {
    buildInputs();
    buildRates();
    buildFaders();
    buildMixes();
    childOf<KzStaticText>(this, 11, KzRect(160, 76, 43, 14));
    childOf<KzStaticText>(this, 12, KzRect(220, 76, 52, 14));
    m_dbTexts[0] = childOf<KzStaticText>(this, 0, KzRect(150, 183, 60, 14));
    m_dbTexts[1] = childOf<KzStaticText>(this, 0, KzRect(219, 183, 58, 14));
}

void KzTarvoPage::buildInputs() {
    // Group and radios share one origin: the radio at 14, 84 lies inside the box that starts at
    // 10, 71. Moving a group therefore means moving its radios by the same amount.
    radioPair(groupOn(this, 49, KzRect(10, 71, 136, 51)), 14, 84, 100, {50, 51}, m_inputA);
    radioPair(groupOn(this, 52, KzRect(10, 122, 136, 51)), 14, 135, 100, {53, 54}, m_inputD);
    radioPair(groupOn(this, 55, KzRect(10, 173, 136, 51)), 14, 186, 100, {56, 51}, m_clock);
}

void KzTarvoPage::buildRates() {
    KzGroupBox* group = groupOn(this, 23, KzRect(148, 224, 130, 51));
    // The index carries meaning: radio 0 is the automatic rate and radio k + 1 is freq k, as
    // showRates and rateClicked assume.
    m_rates[0] = childOf<KzRadioButton>(group, 58, KzRect(152, 237, 60, 18));
    m_rates[1] = childOf<KzRadioButton>(group, 14, KzRect(152, 255, 60, 18));
    m_rates[2] = childOf<KzRadioButton>(group, 15, KzRect(215, 237, 60, 18));
    m_rates[3] = childOf<KzRadioButton>(group, 16, KzRect(215, 255, 60, 18));
}

void KzTarvoPage::buildFaders() {
    for (int32_t i = 0; i < 4; ++i) {
        // Dividing by 2 picks the pair: faders 0 and 1 get the first top, faders 2 and 3 the
        // second.
        m_faders[i] = new KzSlider(KzRect(kFaderX[i], 95, 28, 85), 0, kFaderTops[i / 2], false, kFaderStep);
        addChild(m_faders[i]);
    }
    m_link = childOf<KzCheckBox>(this, 59, KzRect(168, 197, 92, 20));
}

void KzTarvoPage::buildMixes() {
    KzGroupBox* analog = groupOn(this, 60, KzRect(280, 73, 136, 73));
    for (int32_t i = 0; i < 3; ++i)
        m_analogMix[i] = childOf<KzCheckBox>(analog, kMixTextIds[i], KzRect(284, 86 + 19 * i, 120, 20));
    KzGroupBox* digital = groupOn(this, 62, KzRect(280, 151, 136, 73));
    for (int32_t i = 0; i < 3; ++i)
        m_digitalMix[i] = childOf<KzCheckBox>(digital, kMixTextIds[i], KzRect(284, 164 + 19 * i, 120, 20));
    radioPair(groupOn(this, 63, KzRect(280, 224, 136, 51)), 284, 237, 120, {64, 65}, m_outmix);
    radioPair(groupOn(this, 66, KzRect(10, 224, 136, 51)), 14, 237, 100, {67, 68}, m_mode);
}

// The device is kept next to the mixer it owns, so a caller must keep the Held alive for as long
// as it uses the mixer or a reference to its preset.
KzTarvoPage::Held KzTarvoPage::holdMixer() const {
    Held held{holdBound()};
    if (held.device)
        held.mixer = held.device->tarvoMixer();
    return held;
}

void KzTarvoPage::onShow(bool visible) {
    // This is reset before the base class runs, so that whatever it shows already uses each pair's
    // first fader.
    m_lastMoved[0] = m_lastMoved[1] = 0;
    KzFamilyPage::onShow(visible);
}

void KzTarvoPage::volumeText(int32_t value, KzString& text) {
    if (value == 0)
        text = "mute";
    else
        text.format("%.2f dB", double(value - 127) * 3.0 / 8.0);
}

void KzTarvoPage::setAllEnabled(bool enabled) {
    // The casts give the list a single element type, which the compiler cannot deduce from a check
    // box and static texts.
    for (KzControl* c : {static_cast<KzControl*>(m_link), static_cast<KzControl*>(m_dbTexts[0]),
                         static_cast<KzControl*>(m_dbTexts[1])})
        c->setEnabled(enabled);
    for (auto* pair : {m_inputA, m_inputD, m_clock, m_outmix, m_mode})
        for (int32_t i = 0; i < 2; ++i)
            pair[i]->setEnabled(enabled);
    for (int32_t i = 0; i < 4; ++i) {
        m_rates[i]->setEnabled(enabled);
        m_faders[i]->setEnabled(enabled);
    }
    for (int32_t i = 0; i < 3; ++i) {
        m_analogMix[i]->setEnabled(enabled);
        m_digitalMix[i]->setEnabled(enabled);
    }
}

// Leaves no trace of the last device when no mixer is bound: no radio checked, faders at 0 and the
// dB texts empty rather than "mute", which would claim a real level.
void KzTarvoPage::clearAll() {
    m_link->setChecked(false);
    for (auto* pair : {m_inputA, m_inputD, m_clock, m_outmix, m_mode})
        for (int32_t i = 0; i < 2; ++i)
            pair[i]->setChecked(false);
    for (int32_t i = 0; i < 4; ++i) {
        m_rates[i]->setChecked(false);
        m_faders[i]->setValue(0);
    }
    for (int32_t i = 0; i < 3; ++i) {
        m_analogMix[i]->setChecked(false);
        m_digitalMix[i]->setChecked(false);
    }
    m_dbTexts[0]->setText("");
    m_dbTexts[1]->setText("");
}

void KzTarvoPage::refreshFromPreset() {
    Held held = holdMixer();
    // Everything is switched on here first; showPreset comes later and turns off what an external
    // clock rules out. In the opposite order those controls would end up enabled.
    setAllEnabled(held.mixer != nullptr);
    if (!held.mixer) {
        clearAll();
        return;
    }
    showPreset(held.mixer->preset());
}

void KzTarvoPage::showPreset(const TarvoPreset& preset) {
    showPair(m_inputD, preset.inputSrcD);
    showPair(m_outmix, preset.outmix);
    showPair(m_mode, preset.professionalMode ? 1 : 0);
    showPair(m_clock, preset.clockSrc);
    // Only the first two boxes of each mix are set here; the third depends on the clock source and
    // belongs to showClockDependents.
    for (int32_t i = 0; i < 2; ++i) {
        m_analogMix[i]->setChecked(preset.analogMx[i] == 1);
        m_digitalMix[i]->setChecked(preset.digitalMx[i] == 1);
    }
    m_link->setChecked(preset.gangMode);
    showRates(preset);
    showClockDependents(preset);
    for (int32_t i = 0; i < 4; ++i)
        m_faders[i]->setValue(preset.volume[i]);
    showPairText(0, preset);
    showPairText(1, preset);
}

// The automatic rate hides the stored one: autoFreq 1 with freq 2 checks only radio 0, while
// autoFreq 0 with freq 2 checks only radio 3. A freq above 2 without the automatic rate checks
// none.
void KzTarvoPage::showRates(const TarvoPreset& preset) {
    m_rates[0]->setChecked(preset.autoFreq == 1);
    for (uint32_t k = 0; k < 3; ++k)
        m_rates[k + 1]->setChecked(preset.autoFreq == 0 && preset.freq == k);
}

void KzTarvoPage::showClockDependents(const TarvoPreset& preset) {
    // An external clock comes in on the analog input's second source: nothing to choose there.
    bool external = preset.clockSrc == 1;
    for (KzControl* c : {static_cast<KzControl*>(m_inputA[0]), static_cast<KzControl*>(m_inputA[1]),
                         static_cast<KzControl*>(m_analogMix[2]), static_cast<KzControl*>(m_digitalMix[2])})
        c->setEnabled(!external);
    // With an external clock both input radios and the third boxes look empty, but the preset
    // keeps its values. They show again once the clock source is no longer 1.
    showPair(m_inputA, external ? 2 : preset.inputSrcA);
    m_analogMix[2]->setChecked(!external && preset.analogMx[2] == 1);
    m_digitalMix[2]->setChecked(!external && preset.digitalMx[2] == 1);
}

void KzTarvoPage::showPairText(int32_t pair, const TarvoPreset& preset) {
    KzString text;
    // The index is the pair's first fader plus the one moved last: pair 1 with m_lastMoved 1 shows
    // volume[3].
    volumeText(preset.volume[2 * pair + m_lastMoved[pair]], text);
    m_dbTexts[pair]->setText(text.c_str());
}
