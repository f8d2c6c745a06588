#pragma once

// KzTarvoPage: the settings panel's "Tarvo" tab, the preset of a Tarvo unit's on-board mixer:
// input and clock selection, four faders in two pairs, the mixing switches, the output mix and the
// mode. Every change goes to the device at once through the mixer; nothing waits for the close.
//
// The mixer is bound while the page is shown (KzFamilyPage); its preset is saved to
// "TarvoSettings" when the page is hidden.
//
// Ownership: the manager is borrowed; the mixer belongs to its device; the page owns its controls.
// Threads: the panel's thread only.

#include "asio/panel/kzfamilypage.h"

#include <cstdint>

class KzCheckBox;
class KzRadioButton;
class KzSlider;
class KzStaticText;
class KzString;
class KzTarvoMixer;
struct TarvoPreset;

class KzTarvoPage : public KzFamilyPage {
public:
    static constexpr int32_t kTextId = 48;
    // The faders' top value each pair stores, and what they show as dB.
    static constexpr uint8_t kLimits[2] = {175, 127};

    KzTarvoPage(KzTabCtrl* tabs, KzDeviceManager* manager, int32_t kind);

    void refreshFromPreset();
    // "mute" for 0, else "%.2f dB" of (v - 127) * 3 / 8.
    static void volumeText(int32_t value, KzString& text);

    // Each showing starts with both pairs' dB texts on their first fader.
    void onShow(bool visible) override;
    void onValueChanged(KzControl* sender) override;
    void onCheckBoxClicked(KzControl* sender) override;
    void onRadioClicked(KzControl* sender) override;

protected:
    void refreshPage() override { refreshFromPreset(); }

private:
    // The bound mixer, with its device held for as long as this lives.
    struct Held {
        KzHeldDevice device;
        KzTarvoMixer* mixer = nullptr;
    };
    Held holdMixer() const;

    // kztarvopage.cpp
    void buildControls();
    void buildInputs();
    void buildRates();
    void buildFaders();
    void buildMixes();
    void setAllEnabled(bool enabled);
    void clearAll();
    void showPreset(const TarvoPreset& preset);
    void showRates(const TarvoPreset& preset);
    // The controls that follow the clock source: the analog input radios and the third mix boxes.
    void showClockDependents(const TarvoPreset& preset);
    void showPairText(int32_t pair, const TarvoPreset& preset);

    // kztarvopage_actions.cpp
    void faderMoved(KzTarvoMixer& mixer, int32_t fader);
    bool mixBoxClicked(KzTarvoMixer& mixer, KzControl* sender);
    void clockClicked(KzTarvoMixer& mixer, int32_t source);
    void rateClicked(KzTarvoMixer& mixer, int32_t radio);
    bool pairClicked(KzTarvoMixer& mixer, KzControl* sender);

    // The fader of each pair moved last (0 or 1): whose volume the pair's dB text shows.
    int32_t m_lastMoved[2] = {0, 0};
    KzRadioButton* m_inputA[2] = {};
    KzRadioButton* m_inputD[2] = {};
    KzRadioButton* m_clock[2] = {};
    // The automatic-rate radio, then the radios of Freq 0, 1 and 2.
    KzRadioButton* m_rates[4] = {};
    KzSlider* m_faders[4] = {};
    KzCheckBox* m_link = nullptr;
    KzCheckBox* m_analogMix[3] = {};
    KzCheckBox* m_digitalMix[3] = {};
    KzRadioButton* m_outmix[2] = {};
    KzRadioButton* m_mode[2] = {};
    KzStaticText* m_dbTexts[2] = {};
};
