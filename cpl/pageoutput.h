#pragma once

// The "Output" page (dialog 130): level, mute and stereo link of the interface's six analogue
// outputs, in three pairs. Every change goes straight to the kernel audio driver as a property
// request; a linked pair moves and mutes both sides together. A level is an attenuation from
// 0 dB (the slider's top) to 63 dB (its bottom), and the slider's position is the value sent.
//
// Enabling before the page's window exists only stores the flag; the first activation applies it
// and reads every output from the device.
//
// Threads: the GUI thread. The control objects are the page's and subclass the template's
// controls; the application outlives the page.

#include "cpl/cool/coolbutton.h"
#include "cpl/cool/coolpropertysheet.h"
#include "cpl/cool/coolslider.h"
#include "cpl/cool/coolstatic.h"

#include <array>
#include <cstdint>
#include <string>

namespace cpl {

class CArcus12App;

class CPageOutput : public cool::CCoolPropertyPage {
public:
    static constexpr int kOutputs = 6;
    static constexpr int kPairs = 3;
    static constexpr int kSliderId = 1021;
    static constexpr int kMuteId = 1027;
    static constexpr int kLinkId = 1033;
    static constexpr int kGroupId = 1036;
    static constexpr int kLevelTextId = 1039;
    static constexpr int kLowestLevel = 63;
    static constexpr int kTickFrequency = 5;

    explicit CPageOutput(CArcus12App& app);

    void EnableOutputs(bool enable);
    void RefreshOutputs();
    // The link boxes show the application's stereo links (after they were reloaded).
    void ShowStereoLinks();
    bool enabled() const { return m_enabled; }

    // What the controls do: slider `channel` scrolled (its position is the level), a mute or link
    // box clicked (its check state already changed).
    void OnLevelScroll(int channel);
    void OnMute(int channel);
    void OnLink(int pair);

    cool::CCoolSliderCtrl* slider(int channel) { return &m_sliders[std::size_t(channel)]; }
    cool::CCoolButton* muteBox(int channel) { return &m_mutes[std::size_t(channel)]; }
    cool::CCoolButton* linkBox(int pair) { return &m_links[std::size_t(pair)]; }
    cool::CCoolStatic* levelText(int channel) { return &m_levels[std::size_t(channel)]; }

    // "%d dB" with the level negated.
    static std::string levelTextFor(int level);

protected:
    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnCommand(platform::WParam wParam, platform::LParam lParam) override;
    platform::LResult WindowProc(std::uint32_t message, platform::WParam wParam,
                                 platform::LParam lParam) override;

private:
    void setLevel(int channel, int level);

    CArcus12App& m_app;
    bool m_enabled = false;
    std::array<cool::CCoolSliderCtrl, kOutputs> m_sliders;
    std::array<cool::CCoolButton, kOutputs> m_mutes;
    std::array<cool::CCoolStatic, kOutputs> m_levels;
    std::array<cool::CCoolButton, kPairs> m_links;
    std::array<cool::CCoolStatic, kPairs> m_groups;
};

} // namespace cpl
