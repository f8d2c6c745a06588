#pragma once

// KzAsioPage: the settings panel's "ASIO" tab: the host sample resolution, byte order, dithering,
// the process priority, the performance mode and the latencies that mode gives. Resolution, byte
// order and mode wait for controlPanel to read them; dithering and the priority apply at once.
//
// Ownership: the driver and the panel are borrowed; the page owns its controls. Threads: the
// panel's thread only.

#include "kztools/inc/kztabpane.h"

class KzAsioDriver;
class KzCheckBox;
class KzListBox;
class KzRadioButton;
class KzSettingsPanel;
class KzStaticText;

class KzAsioPage : public KzTabPane {
public:
    KzAsioPage(KzSettingsPanel* panel, KzTabCtrl* tabs, KzAsioDriver* driver);

    // Shows the page's choices and the latencies of its performance mode.
    void refreshDisplay();

    int32_t resolution() const { return m_resolution; }
    int32_t performanceMode() const { return m_performanceMode; }
    bool swapBytes() const { return m_swapBytes != 0; }

    void onRadioClicked(KzControl* sender) override;
    void onCheckBoxClicked(KzControl* sender) override;
    void onSelectionChanged(KzControl* sender) override;

private:
    void buildResolution();
    void buildOptions();
    void buildPerformance();
    void showPriority();

    KzAsioDriver* m_driver;
    KzSettingsPanel* m_panel;
    int32_t m_resolution = 16;
    int32_t m_performanceMode = 4;
    uint8_t m_swapBytes = 0;
    KzRadioButton* m_resolutionRadios[3] = {};
    KzCheckBox* m_dithering = nullptr;
    KzCheckBox* m_swap = nullptr;
    KzListBox* m_priority = nullptr;
    KzListBox* m_performance = nullptr;
    KzStaticText* m_outputLatency = nullptr;
    KzStaticText* m_inputLatency = nullptr;
};
