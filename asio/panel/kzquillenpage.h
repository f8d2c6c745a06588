#pragma once

// KzQuillenPage: the settings panel's Quillen tab: the input connector, the input and output
// volume pairs in whole dB, their mutes and the link of each pair. Every change goes to the device
// at once through the mixer (KzQuillenMixer), which keeps what the device really holds; the page
// shows the mixer's state after each change.
//
// The mixer is bound while the page is shown (KzFamilyPage); its state is saved to
// "QuillenSettings" when the page is hidden.
//
// Ownership: the manager is borrowed; the mixer belongs to its device; the page owns its controls.
// Threads: the panel's thread only.

#include "asio/panel/kzfamilypage.h"

#include <cstdint>

class KzCheckBox;
class KzListBox;
class KzQuillenMixer;
class KzSlider;
class KzStaticText;

class KzQuillenPage : public KzFamilyPage {
public:
    static constexpr int32_t kTextId = 69;

    KzQuillenPage(KzTabCtrl* tabs, KzDeviceManager* manager, int32_t kind);

    void refreshAll();

    void onValueChanged(KzControl* sender) override;
    void onSelectionChanged(KzControl* sender) override;
    void onCheckBoxClicked(KzControl* sender) override;

protected:
    void refreshPage() override { refreshAll(); }

private:
    // The sliders: input left and right, then output left and right.
    enum Slider : int32_t { InputLeft = 0, InputRight = 1, OutputLeft = 2, OutputRight = 3 };
    struct Held {
        KzHeldDevice device;
        KzQuillenMixer* mixer = nullptr;
    };
    Held holdMixer() const;

    void buildControls();
    void refreshConnector(KzQuillenMixer* mixer);
    void refreshMutes(KzQuillenMixer* mixer);
    void refreshVolumes(KzQuillenMixer* mixer);
    void showDecibels(KzStaticText* text, int32_t value);
    void sliderMoved(KzQuillenMixer& mixer, int32_t slider);

    KzListBox* m_connectors = nullptr;
    KzSlider* m_sliders[4] = {};
    KzCheckBox* m_inputMute = nullptr;
    KzCheckBox* m_outputMute = nullptr;
    KzStaticText* m_inputDb = nullptr;
    KzStaticText* m_outputDb = nullptr;
    KzCheckBox* m_link = nullptr;
};
