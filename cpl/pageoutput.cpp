/*
 * Treats the outputs as numbered channels in stereo pairs: channel / 2 is the pair and channel ^ 1
 * the other side. A slider move or mute click is written to the device for its own channel, then
 * for the partner when the pair's link box is checked, and last the application's sync mark is
 * set. EnableOutputs may run before the window exists and then only stores its flag, which
 * OnSetActive applies; with a window it ends by filling the controls through RefreshOutputs. Link
 * states are read from and stored through the application.
 */
#include "cpl/pageoutput.h"

#include "cpl/arcus12app.h"
#include "cpl/pagetemplate.h"

#include "platform/kzaudio/kzaudio.h"

namespace cpl {

using namespace platform;

namespace {

// Dialog 130: three groups side by side, each with the pair's two sliders (their tick marks
// facing each other), level texts and mute boxes, and the link box across the group's foot.
std::vector<std::uint8_t> outputTemplate() {
    DialogTemplate t = pageTemplate("Output", 312, 185);
    const char* titles[CPageOutput::kPairs] = {"Output 1/2", "Output 3/4", "Output 5/6"};
    constexpr std::uint32_t kChild = WS_CHILD | WS_VISIBLE;
    constexpr std::uint32_t kBox = kChild | WS_TABSTOP | BS_AUTOCHECKBOX | BS_PUSHLIKE;
    for (int p = 0; p < CPageOutput::kPairs; ++p) {
        const int left = p * 104;
        t.add(kClassButton, titles[p], CPageOutput::kGroupId + p, units(left, 0, 99, 185),
              kChild | BS_GROUPBOX);
        for (int side = 0; side < 2; ++side) {
            // For pair 1, side 1 this gives channel 3; its column starts at 104 + 11 + 50 = 165
            // and its slider at 170.
            const int c = 2 * p + side;
            const int x = left + 11 + side * 50;
            const std::uint32_t marks = side == 0 ? TBS_RIGHT : TBS_LEFT;
            t.add(TRACKBAR_CLASS, "", CPageOutput::kSliderId + c, units(x + 5, 15, 27, 109),
                  kChild | WS_TABSTOP | TBS_VERT | TBS_AUTOTICKS | marks);
            t.add(kClassStatic, "", CPageOutput::kLevelTextId + c, units(x, 128, 37, 12), kChild | SS_CENTER);
            t.add(kClassButton, "Mute", CPageOutput::kMuteId + c, units(x, 144, 37, 15), kBox);
        }
        t.add(kClassButton, "Stereo Link", CPageOutput::kLinkId + p, units(left + 11, 164, 77, 15), kBox);
    }
    return bytesOf(t);
}

} // namespace

CPageOutput::CPageOutput(CArcus12App& app) : CCoolPropertyPage(outputTemplate(), "Output"), m_app(app) {}

// The level is an attenuation, so the sign is turned for display: 12 reads "-12 dB". Zero reads "0
// dB", as an integer has no negative zero. The monitor page uses this for its input level too.
std::string CPageOutput::levelTextFor(int level) {
    return std::to_string(-level) + " dB";
}

bool CPageOutput::OnInitDialog() {
    for (int c = 0; c < kOutputs; ++c) {
        m_sliders[std::size_t(c)].SubclassDlgItem(kSliderId + c, *this);
        m_mutes[std::size_t(c)].SubclassDlgItem(kMuteId + c, *this);
        m_levels[std::size_t(c)].SubclassDlgItem(kLevelTextId + c, *this);
    }
    for (int p = 0; p < kPairs; ++p) {
        m_links[std::size_t(p)].SubclassDlgItem(kLinkId + p, *this);
        m_groups[std::size_t(p)].SubclassDlgItem(kGroupId + p, *this);
        m_groups[std::size_t(p)].SetGroupBox(true, DT_CENTER);
    }
    return CCoolPropertyPage::OnInitDialog();
}

bool CPageOutput::OnSetActive() {
    bool shown = CCoolPropertyPage::OnSetActive();
    EnableOutputs(m_enabled);
    return shown;
}

void CPageOutput::EnableOutputs(bool enable) {
    m_enabled = enable;
    if (!IsWindow())
        return;
    for (int c = 0; c < kOutputs; ++c) {
        m_sliders[std::size_t(c)].EnableWindow(enable);
        m_mutes[std::size_t(c)].EnableWindow(enable);
        m_levels[std::size_t(c)].EnableWindow(enable);
    }
    for (int p = 0; p < kPairs; ++p) {
        m_links[std::size_t(p)].EnableWindow(enable);
        m_groups[std::size_t(p)].EnableWindow(enable);
    }
    // Runs when disabling as well, so that the controls do not go on showing values from the
    // device.
    RefreshOutputs();
}

void CPageOutput::setLevel(int channel, int level) {
    m_sliders[std::size_t(channel)].SetPos(level, true);
    m_levels[std::size_t(channel)].SetWindowText(levelTextFor(level));
}

void CPageOutput::RefreshOutputs() {
    // One variable for every read: a read that fails leaves what the previous one gave.
    std::uint16_t value = kLowestLevel;
    for (int p = 0; p < kPairs; ++p) {
        for (int c = 2 * p; c < 2 * p + 2; ++c) {
            cool::CCoolSliderCtrl& slider = m_sliders[std::size_t(c)];
            // The range has to be in place before setLevel positions the thumb; false leaves the
            // redraw to that SetPos.
            slider.SetRange(0, kLowestLevel, false);
            slider.SetTicFreq(kTickFrequency);
            // While the page is disabled nothing is read: each slider shows kLowestLevel, and each
            // mute box tests that same value.
            if (m_enabled)
                m_app.GetProperty(kzaudio::IOCTL_CPL_OUTPUT_VOLUME, std::uint32_t(c), value);
            setLevel(c, value);
            if (m_enabled)
                m_app.GetProperty(kzaudio::IOCTL_CPL_OUTPUT_MUTE, std::uint32_t(c), value);
            m_mutes[std::size_t(c)].SetCheck(value != 0 ? BST_CHECKED : BST_UNCHECKED);
        }
    }
    ShowStereoLinks();
}

void CPageOutput::ShowStereoLinks() {
    for (int p = 0; p < kPairs; ++p)
        m_links[std::size_t(p)].SetCheck(m_app.stereoLink(p) ? BST_CHECKED : BST_UNCHECKED);
}

void CPageOutput::OnLevelScroll(int channel) {
    const int position = m_sliders[std::size_t(channel)].GetPos();
    m_levels[std::size_t(channel)].SetWindowText(levelTextFor(position));
    m_app.SetProperty(kzaudio::IOCTL_CPL_OUTPUT_VOLUME, std::uint32_t(channel), std::uint32_t(position), 16);
    // The link box itself is asked, so a click on it counts from the next move on.
    if (m_links[std::size_t(channel / 2)].GetCheck()) {
        // Flipping the lowest bit swaps the sides within a pair: 2 gives 3 and 3 gives 2.
        const int partner = channel ^ 1;
        // Setting a position from code sends no WM_VSCROLL, so the partner's move does not come
        // back here as a scroll of its own.
        setLevel(partner, position);
        m_app.SetProperty(kzaudio::IOCTL_CPL_OUTPUT_VOLUME, std::uint32_t(partner), std::uint32_t(position),
                          16);
    }
    m_app.SetSettingsSyncMark();
}

void CPageOutput::OnMute(int channel) {
    // The box has already toggled itself, so this is the new state. A linked partner takes it as
    // it is and is not toggled, which brings two boxes that differed into step.
    const int state = m_mutes[std::size_t(channel)].GetCheck();
    m_app.SetProperty(kzaudio::IOCTL_CPL_OUTPUT_MUTE, std::uint32_t(channel), std::uint32_t(state), 32);
    if (m_links[std::size_t(channel / 2)].GetCheck()) {
        const int partner = channel ^ 1;
        m_mutes[std::size_t(partner)].SetCheck(state);
        m_app.SetProperty(kzaudio::IOCTL_CPL_OUTPUT_MUTE, std::uint32_t(partner), std::uint32_t(state), 32);
    }
    m_app.SetSettingsSyncMark();
}

// Moves no control here: two sides that differ when the link is switched on stay so until a slider
// move or mute click on either copies its value across.
void CPageOutput::OnLink(int pair) {
    m_app.setStereoLink(pair, m_links[std::size_t(pair)].GetCheck() != 0);
}

bool CPageOutput::OnCommand(WParam wParam, LParam lParam) {
    const int id = static_cast<int>(loWord(wParam));
    // Other notifications from the same controls, such as focus changes, go straight to the base
    // class.
    if (hiWord(wParam) != BN_CLICKED)
        return CCoolPropertyPage::OnCommand(wParam, lParam);
    if (id >= kMuteId && id < kMuteId + kOutputs) {
        OnMute(id - kMuteId);
        return true;
    }
    if (id >= kLinkId && id < kLinkId + kPairs) {
        OnLink(id - kLinkId);
        return true;
    }
    return CCoolPropertyPage::OnCommand(wParam, lParam);
}

LResult CPageOutput::WindowProc(std::uint32_t message, WParam wParam, LParam lParam) {
    if (message == WM_VSCROLL && lParam) {
        // Every scroll message, whatever its code: the level is where the slider stands.
        const int id = getDlgCtrlID(static_cast<Hwnd>(lParam));
        // The ID check ignores scrolling by other child controls, and the difference is the
        // channel. The base class gets the message in either case.
        if (id >= kSliderId && id < kSliderId + kOutputs)
            OnLevelScroll(id - kSliderId);
    }
    return CCoolPropertyPage::WindowProc(message, wParam, lParam);
}

} // namespace cpl
