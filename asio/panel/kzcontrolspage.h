#pragma once

// KzControlsPage: the settings panel's "Controls" tab. It builds its controls at run time from the
// hardware block of the device it is bound to (up to three mixer sections of up to eight units,
// the clock-source row and the input-monitoring row), shows the block's values, writes every
// change back to the device at once, and reads the block again once a second while it is on
// screen so that changes made on the device itself appear. A write the device answers with its
// restart byte sets the restart flag controlPanel reads after the panel closes.
//
// The controls follow the block read by rebuild; a poll only refreshes values, even when the
// device's counts changed since. Every count read from the block is taken within the block's room.
//
// Ownership: the manager is borrowed; the page owns its controls through the control tree and its
// timer; it keeps the bound device by number (KzBoundDevice). Threads: the panel's thread only;
// the timer is a thread timer of that thread and fires inside the panel's modal loop.

#include "asio/panel/kzbounddevice.h"
#include "asio/panel/kzhardwarepage.h"
#include "kztools/inc/kztimer.h"
#include "platform/kzaudio/kzaudio.h"

#include <cstdint>

class KzCheckBox;
class KzGroupBox;
class KzListBox;
class KzSlider;
class KzStaticText;

class KzControlsPage : public KzHardwarePage, public KzTimerListener {
public:
    static constexpr uint32_t kPollMs = 1000;
    static constexpr int32_t kTimerCode = 1;
    // The sections in the order they are built, refreshed and asked for a change.
    enum Section : int32_t { Monitor = 0, Input = 1, Output = 2, SectionCount = 3 };

    KzControlsPage(KzTabCtrl* tabs, KzDeviceManager* manager, int32_t kind);
    ~KzControlsPage() override;

    // Binds the current device, reads its block and builds the controls afresh.
    void rebuild();
    // rebuild, unless the bound device is still listed.
    void rebuildIfUnbound();
    void destroyControls();

    const kzaudio::HardwareBlock& block() const { return m_block; }
    int32_t columnWidth() const { return m_layout.columnWidth; }
    int32_t columnCount(Section section) const;

    // KzHardwarePage
    void deviceChanged() override { rebuild(); }
    void devicesRefreshed() override { rebuildIfUnbound(); }
    bool restartNeeded() const override { return m_restartNeeded != 0; }

    void onTimer(int32_t code) override;
    void onValueChanged(KzControl* sender) override { applyChange(sender); }
    void onSelectionChanged(KzControl* sender) override { applyChange(sender); }
    void onCheckBoxClicked(KzControl* sender) override { applyChange(sender); }
    void onRadioClicked(KzControl* sender) override { applyChange(sender); }

private:
    struct UnitControls {
        KzCheckBox* mute = nullptr;
        KzSlider* sliders[kzaudio::kMaxMixerChannels] = {};
        int32_t sliderCount = 0;
        KzCheckBox* gang = nullptr;
    };
    struct SectionControls {
        KzGroupBox* group = nullptr;
        KzListBox* selector = nullptr;
        KzStaticText* labels[kzaudio::kMaxMixerUnits] = {};
        UnitControls units[kzaudio::kMaxMixerUnits];
    };
    struct Layout {
        int32_t top = 0;
        int32_t left = 0;
        int32_t availableWidth = 0;
        int32_t availableHeight = 0;
        int32_t groupTop = 0;
        int32_t groupHeight = 0;
        int32_t columnWidth = 0;
    };

    kzaudio::MixerSection& sectionOf(int32_t section);
    const kzaudio::MixerSection& sectionOf(int32_t section) const;
    static const char* sectionName(int32_t section);

    // kzcontrolspage_layout.cpp
    void buildLayout();
    void computeLayout();
    void buildOptionalRows();
    void buildSection(int32_t section, int32_t& x);
    void buildSideBySide(int32_t section, int32_t x, int32_t y);
    void buildUnit(int32_t section, int32_t unit, KzControl* group, int32_t& x, int32_t y, int32_t height);
    void buildSliders(const kzaudio::MixerUnit& unit, UnitControls& controls, KzControl* group, int32_t x,
                      int32_t y, int32_t height);

    // kzcontrolspage_values.cpp
    void refreshValues();
    void refreshSection(int32_t section);
    void refreshUnit(int32_t section, int32_t unit);
    void hideUnit(UnitControls& controls);
    int32_t monitorSelection() const;
    void applyChange(KzControl* sender);
    bool applyMonitorChoice(int32_t selection);
    bool applyToSection(int32_t section, KzControl* sender);
    bool applyToUnit(int32_t section, int32_t unit, KzControl* sender);
    void writeBlock();

    KzDeviceManager* m_manager;
    KzBoundDevice m_bound;
    kzaudio::HardwareBlock m_block{};
    KzTimer* m_timer = nullptr;
    uint8_t m_restartNeeded = 0;
    SectionControls m_sections[SectionCount];
    KzStaticText* m_syncLabel = nullptr;
    KzListBox* m_syncList = nullptr;
    KzStaticText* m_monitorLabel = nullptr;
    KzListBox* m_monitorList = nullptr;
    Layout m_layout;
};
