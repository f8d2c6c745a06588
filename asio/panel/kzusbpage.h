#pragma once

// KzUsbPage: the settings panel's "USB" tab: which present device is current (applied at once)
// and the stream format it is to run (read by controlPanel after the panel closes). It offers only
// what the current device's descriptors describe, kept in two availability tables, and corrects
// the choice to fit them by itself.
//
// Ownership: the manager, the panel and the driver are borrowed; the page owns its controls and
// keeps no device pointer: it holds the manager's current device for each recomputation.
// Threads: the panel's thread only.

#include "kztools/inc/kztabpane.h"
#include "platform/kzaudio/kzaudio.h"

#include <cstdint>

class KzAsioDriver;
class KzCheckBox;
class KzDeviceManager;
class KzListBox;
class KzRadioButton;
class KzSettingsPanel;
class KzStaticText;

// The format chosen on the page; 0 (or -1 for the configuration) means not chosen.
struct KzFormatChoice {
    int32_t rate = 0;
    int32_t bitDepth = 0;
    int32_t outputs = 0;
    int32_t inputs = 0;
    bool outputEnabled = false;
    bool inputEnabled = false;
    int32_t configuration = -1;

    // A direction switched off counts as no channels.
    int32_t outputChannels() const { return outputEnabled ? outputs : 0; }
    int32_t inputChannels() const { return inputEnabled ? inputs : 0; }
    // Everything a device format needs is chosen, with at least one channel.
    bool complete() const {
        return rate > 0 && bitDepth > 0 && configuration >= 0 &&
               (outputChannels() > 0 || inputChannels() > 0);
    }
};

class KzUsbPage : public KzTabPane {
public:
    static constexpr int32_t kRates[5] = {32000, 44100, 48000, 88200, 96000};
    static constexpr int32_t kBitDepths[4] = {16, 20, 24, 32};
    static constexpr int32_t kMaxChannels = 8;
    static constexpr int32_t kTableSize = 5 * 4 * kMaxChannels;
    static constexpr int32_t kNoteLines = 6;
    static constexpr int32_t kMaxPasses = 1000;

    KzUsbPage(KzTabCtrl* tabs, KzDeviceManager* manager, KzSettingsPanel* panel, KzAsioDriver* driver);

    // Forgets the choice and recomputes (the panel's reinitialize).
    void resetFormat();
    void recomputeFormats();
    void fillDeviceList();
    void updateChannelLists();

    const KzFormatChoice& formatChoice() const { return m_choice; }
    // The availability of (rate index, bit-depth index, channels 1..8) in one direction.
    bool offersOutput(int32_t rateIndex, int32_t bitsIndex, int32_t channels) const;
    bool offersInput(int32_t rateIndex, int32_t bitsIndex, int32_t channels) const;

    void onShow(bool visible) override;
    void onSelectionChanged(KzControl* sender) override;
    void onCheckBoxClicked(KzControl* sender) override;
    void onRadioClicked(KzControl* sender) override;

    // Rates and bit depths outside the lists index as 44100 and 16.
    static int32_t rateIndex(int32_t rate);
    static int32_t bitsIndex(int32_t bits);

private:
    struct Direction {
        KzCheckBox* box = nullptr;
        KzStaticText* label = nullptr;
        KzListBox* list = nullptr;
        uint8_t table[kTableSize] = {};
        int32_t* channels = nullptr;
        bool* enabled = nullptr;
        bool available = false;
        int32_t highest = 0;
        // Switched off by a consistency pass at a format that lacked it: on again once the
        // passes reach one that offers it.
        bool offByPass = false;
    };

    static int32_t entry(int32_t rateIndex, int32_t bitsIndex, int32_t channels);
    void buildControls();
    void buildDirection(Direction& side, int32_t y, int32_t boxTextId);
    void buildRadios();
    void resetRadios();
    // Step 7 of the recomputation: both tables and the radios of what they offer.
    void fillTables(const kzaudio::DescriptorBlock& block);
    void fillDefaults(const kzaudio::DeviceInfo& info);
    void runPasses();
    bool passStep();
    void fitChannels(Direction& side);
    void showNote(bool on);
    void fillChannelList(Direction& side);
    void showDirection(Direction& side);
    void selectionChanged(Direction& side);
    void boxClicked(Direction& side);
    Direction* directionOfBox(KzControl* sender);

    KzDeviceManager* m_manager;
    KzSettingsPanel* m_panel;
    KzAsioDriver* m_driver;
    KzFormatChoice m_choice;
    Direction m_output;
    Direction m_input;
    KzListBox* m_devices = nullptr;
    KzListBox* m_configurations = nullptr;
    KzRadioButton* m_rateRadios[5] = {};
    KzRadioButton* m_bitsRadios[4] = {};
    KzStaticText* m_note[kNoteLines] = {};
};
