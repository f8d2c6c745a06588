#include "cpl/pageoutput.h"

#include "cpl/arcus12app.h"
#include "cpl/cool/coolbutton.h"
#include "cpl/cool/coolid.h"
#include "cpl/cool/coolslider.h"
#include "cpl/cool/coolstatic.h"
#include "platform/kzaudio/kzaudio.h"

namespace cpl {

using namespace cool;

namespace {

// The page's layout in pixels: three groups side by side, each with the pair's two sliders, their
// level texts and mute boxes, and the link box across the group's foot.
constexpr QSize kPageSize{468, 300};
constexpr int kGroupWidth = 148;
constexpr int kGroupGap = 8;
constexpr int kSliderWidth = 40;
constexpr int kSliderHeight = 178;

template <typename T> T* placed(T* control, int id, QRect rect) {
    setControlId(control, id);
    control->setGeometry(rect);
    return control;
}

} // namespace

CPageOutput::CPageOutput(CArcus12App& app) : CCoolPropertyPage("Output"), m_app(app) {
    resize(kPageSize);
    createControls();
}

std::string CPageOutput::levelTextFor(int level) {
    return std::to_string(-level) + " dB";
}

void CPageOutput::createControls() {
    const char* titles[3] = {"Output 1/2", "Output 3/4", "Output 5/6"};
    for (int p = 0; p < 3; ++p) {
        const int left = p * (kGroupWidth + kGroupGap);
        auto* group = placed(new CCoolStatic(titles[p], this), kGroupId + p,
                             {left, 0, kGroupWidth, kPageSize.height()});
        group->SetGroupBox(true, Qt::AlignHCenter);
        m_groups[std::size_t(p)] = group;
        for (int side = 0; side < 2; ++side) {
            const int c = 2 * p + side;
            const int x = left + 16 + side * 76;
            auto* slider = placed(new CCoolSliderCtrl(Qt::Vertical, this), kSliderId + c,
                                  {x + 8, 24, kSliderWidth, kSliderHeight});
            // The marks face each other: a left channel's on the slider's right, a right one's on its left.
            slider->setTickPosition(side == 0 ? QSlider::TicksRight : QSlider::TicksLeft);
            slider->setRange(0, kLowestLevel);
            slider->setTickInterval(5);
            connect(slider, &CCoolSliderCtrl::scrolled, this,
                    [this, c](int position) { OnLevelScroll(c, position); });
            m_sliders[std::size_t(c)] = slider;
            auto* level = placed(new CCoolStatic("", this), kLevelTextId + c, {x, 208, 56, 20});
            level->setAlignment(Qt::AlignCenter);
            m_levels[std::size_t(c)] = level;
            auto* mute = placed(new CCoolButton("Mute", bs::kAutoCheckBox | bs::kPushLike, this), kMuteId + c,
                                {x, 234, 56, 24});
            connect(mute, &QAbstractButton::clicked, this, [this, c] { OnMute(c); });
            m_mutes[std::size_t(c)] = mute;
        }
        auto* link = placed(new CCoolButton("Stereo Link", bs::kAutoCheckBox | bs::kPushLike, this),
                            kLinkId + p, {left + 16, 266, kGroupWidth - 32, 24});
        connect(link, &QAbstractButton::clicked, this, [this, p] { OnLink(p); });
        m_links[std::size_t(p)] = link;
    }
}

void CPageOutput::OnInitDialog() {
    CCoolPropertyPage::OnInitDialog();
    m_created = true;
}

void CPageOutput::OnSetActive() {
    EnableOutputs(m_enabled);
}

void CPageOutput::EnableOutputs(bool enable) {
    m_enabled = enable;
    if (!m_created)
        return;
    for (int c = 0; c < kOutputs; ++c) {
        m_sliders[std::size_t(c)]->setEnabled(enable);
        m_mutes[std::size_t(c)]->setEnabled(enable);
        m_levels[std::size_t(c)]->setEnabled(enable);
    }
    for (int p = 0; p < 3; ++p) {
        m_links[std::size_t(p)]->setEnabled(enable);
        m_groups[std::size_t(p)]->setEnabled(enable);
    }
    RefreshOutputs();
}

void CPageOutput::setLevel(int channel, int level) {
    m_sliders[std::size_t(channel)]->setValue(level);
    m_levels[std::size_t(channel)]->setText(QString::fromStdString(levelTextFor(level)));
}

void CPageOutput::RefreshOutputs() {
    // One variable for every read: a read that fails leaves what the previous one gave.
    std::uint16_t value = kLowestLevel;
    for (int p = 0; p < 3; ++p) {
        for (int c = 2 * p; c < 2 * p + 2; ++c) {
            CCoolSliderCtrl* slider = m_sliders[std::size_t(c)];
            {
                QSignalBlocker quiet(slider);
                slider->setRange(0, kLowestLevel);
                slider->setTickInterval(5);
            }
            if (m_enabled)
                m_app.GetProperty(kzaudio::IOCTL_CPL_OUTPUT_VOLUME, std::uint32_t(c), value);
            setLevel(c, value);
            if (m_enabled)
                m_app.GetProperty(kzaudio::IOCTL_CPL_OUTPUT_MUTE, std::uint32_t(c), value);
            m_mutes[std::size_t(c)]->SetCheck(value != 0);
        }
    }
    ShowStereoLinks();
}

void CPageOutput::ShowStereoLinks() {
    for (int p = 0; p < 3; ++p)
        m_links[std::size_t(p)]->SetCheck(m_app.stereoLink(p));
}

void CPageOutput::OnLevelScroll(int channel, int position) {
    m_levels[std::size_t(channel)]->setText(QString::fromStdString(levelTextFor(position)));
    m_app.SetProperty(kzaudio::IOCTL_CPL_OUTPUT_VOLUME, std::uint32_t(channel), std::uint32_t(position), 16);
    if (m_links[std::size_t(channel / 2)]->GetCheck()) {
        const int partner = channel ^ 1;
        setLevel(partner, position);
        m_app.SetProperty(kzaudio::IOCTL_CPL_OUTPUT_VOLUME, std::uint32_t(partner), std::uint32_t(position),
                          16);
    }
    m_app.SetSettingsSyncMark();
}

void CPageOutput::OnMute(int channel) {
    const int state = m_mutes[std::size_t(channel)]->GetCheck();
    m_app.SetProperty(kzaudio::IOCTL_CPL_OUTPUT_MUTE, std::uint32_t(channel), std::uint32_t(state), 32);
    if (m_links[std::size_t(channel / 2)]->GetCheck()) {
        const int partner = channel ^ 1;
        m_mutes[std::size_t(partner)]->SetCheck(state);
        m_app.SetProperty(kzaudio::IOCTL_CPL_OUTPUT_MUTE, std::uint32_t(partner), std::uint32_t(state), 32);
    }
    m_app.SetSettingsSyncMark();
}

void CPageOutput::OnLink(int pair) {
    m_app.setStereoLink(pair, m_links[std::size_t(pair)]->GetCheck() != 0);
}

} // namespace cpl
