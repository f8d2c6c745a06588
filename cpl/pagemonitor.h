#pragma once

// The "Monitor Settings" page (dialog 107): the input level (an attenuation from 0 dB at the
// slider's top to 63 dB at its bottom), the output pair the input is monitored to in hardware, the
// interface's direct-monitoring state and sync source (shown, never changed here), and the "Phono"
// box that switches software phono monitoring, which plays the phono input, equalised, on the
// outputs while hardware monitoring is off.
//
// Monitor routing has two slots on the device: a routing button writes the user's choice to slot
// 1, and the page shows slot 0, what the device monitors, from its next refresh on.
//
// The "Phono" box is shown only on the NT family from version 5.1 on; it is enabled where the
// hardware mode allows phono monitoring, and by the poll while the phono input is selected.
//
// Enabling before the page's window exists only stores the flags; the first activation applies
// them and reads the device.
//
// Threads: the GUI thread. The control objects are the page's and subclass the template's
// controls; the application outlives the page, and the main window (which owns the phono graph)
// is taken from it at each activation.

#include "cpl/cool/coolbutton.h"
#include "cpl/cool/coolpropertysheet.h"
#include "cpl/cool/coolslider.h"
#include "cpl/cool/coolstatic.h"

#include <array>
#include <cstdint>

namespace platform {
struct OsVersion;
}

namespace cpl {

class CArcus12App;
class CArcus12Sheet;

class CPageMonitor : public cool::CCoolPropertyPage {
public:
    static constexpr int kSliderId = 1000;
    static constexpr int kRoutingId = 1001; // 1001..1004: "Off", "Out 1/2", "Out 3/4", "Out 5/6"
    static constexpr int kAutoId = 1005;
    static constexpr int kInternId = 1006;
    static constexpr int kInputGroupId = 1020;
    static constexpr int kMonitoringGroupId = 1041;
    static constexpr int kDirectGroupId = 1042;
    static constexpr int kDirectId = 1043;
    static constexpr int kPhonoId = 1044;
    static constexpr int kLevelTextId = 1045;
    static constexpr int kSyncGroupId = 1046;
    static constexpr int kRoutings = 4;
    static constexpr int kLowestLevel = 63;
    static constexpr int kTickFrequency = 5;
    // The capture rate phono monitoring runs at.
    static constexpr std::uint32_t kPhonoRate = 44100;

    explicit CPageMonitor(CArcus12App& app);

    void EnableMonitor(bool enable, bool phonoAllowed);
    void RefreshMonitor();
    // Checks the routing button of `value` (as a signed 16-bit number); "Off" for any value but 1..3.
    void SelectRouting(std::uint32_t value);
    // The poll's: the "Enabled" box shows the low 16 bits of `value`, once the page exists.
    void SetDirectMonitorCheck(std::uint32_t value);
    // The poll's: enables or disables the "Phono" box, once the page exists and phono is allowed.
    void EnablePhono(bool on);

    // What the controls do: a routing button (0..3) clicked, the slider scrolled (its position is
    // the level), the "Phono" box clicked (its check state already changed).
    void OnRouting(int routing);
    void OnLevelScroll();
    void OnPhono();
    // The device went: phono monitoring ends and the box is cleared, with nothing sent.
    void EndPhono();

    // Whether the system shows the "Phono" box: the NT family from version 5.1 on.
    static bool phonoQualifies(const platform::OsVersion& os);

    bool enabled() const { return m_enabled; }
    bool phonoAllowed() const { return m_phonoAllowed; }
    cool::CCoolSliderCtrl* slider() { return &m_slider; }
    cool::CCoolStatic* levelText() { return &m_level; }
    cool::CCoolButton* routingButton(int routing) { return &m_routing[std::size_t(routing)]; }
    cool::CCoolButton* directBox() { return &m_direct; }
    cool::CCoolButton* phonoBox() { return &m_phono; }
    cool::CCoolButton* autoButton() { return &m_auto; }
    cool::CCoolButton* internButton() { return &m_intern; }

protected:
    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnCommand(platform::WParam wParam, platform::LParam lParam) override;
    platform::LResult WindowProc(std::uint32_t message, platform::WParam wParam,
                                 platform::LParam lParam) override;

private:
    void setLevel(int level);
    void startPhono();
    void stopPhono();
    void stopGraph();

    CArcus12App& m_app;
    CArcus12Sheet* m_mainWindow = nullptr;
    bool m_enabled = false;
    bool m_phonoAllowed = false;
    cool::CCoolSliderCtrl m_slider;
    cool::CCoolStatic m_level;
    std::array<cool::CCoolButton, kRoutings> m_routing;
    cool::CCoolButton m_direct;
    cool::CCoolButton m_phono;
    cool::CCoolButton m_auto;
    cool::CCoolButton m_intern;
    std::array<cool::CCoolStatic, 3> m_groups; // "Input", "Monitoring", "Direct Monitoring"
    cool::CCoolStatic m_syncGroup;
};

} // namespace cpl
