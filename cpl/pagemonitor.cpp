/*
 * Mirrors the device's monitoring state in a slider and buttons, and writes the user's changes
 * back as device properties. RefreshMonitor carries values from device to controls, while the
 * click and scroll handlers carry them the other way. "Phono" swaps hardware routing for a
 * software graph reached through the main window, which OnSetActive must have fetched first. The
 * controls exist from construction, but m_created holds back device reads and state changes until
 * the page is initialised.
 */
#include "cpl/pagemonitor.h"

#include "cpl/arcus12app.h"
#include "cpl/arcus12sheet.h"
#include "cpl/cool/coolbutton.h"
#include "cpl/cool/coolid.h"
#include "cpl/cool/coolslider.h"
#include "cpl/cool/coolstatic.h"
#include "cpl/pageoutput.h"
#include "platform/kzaudio/kzaudio.h"
#include "platform/machine/version.h"

#include <QButtonGroup>

namespace cpl {

using namespace cool;
using namespace kzaudio;

namespace {

// The page's layout in pixels: the input level on the left, the routing buttons and the direct
// monitoring box in the middle, the sync source and the "Phono" box on the right.
constexpr QSize kPageSize{468, 300};
constexpr int kTickInterval = 5;

template <typename T> T* placed(T* control, int id, QRect rect) {
    setControlId(control, id);
    control->setGeometry(rect);
    return control;
}

CCoolStatic* groupBox(const char* title, int id, QRect rect, QWidget* parent) {
    auto* group = placed(new CCoolStatic(title, parent), id, rect);
    group->SetGroupBox(true);
    return group;
}

// Checks `chosen` alone of the group's buttons (none when null).
void checkOnly(QButtonGroup* group, QAbstractButton* chosen) {
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while all
    // are cleared. Changing the check in code emits no clicked signal, so the handlers connected
    // to it do not write the value back to the device.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons())
        button->setChecked(false);
    if (chosen)
        chosen->setChecked(true);
    group->setExclusive(true);
}

} // namespace

CPageMonitor::CPageMonitor(CArcus12App& app) : CCoolPropertyPage("Monitor Settings"), m_app(app) {
    resize(kPageSize);
    createControls();
}

// Minor 0 is refused under every major version: 5.1 and 6.1 qualify, 5.0 and 6.0 do not.
bool CPageMonitor::phonoQualifies(const platform::OsVersion& os) {
    return os.platformId == 2 && os.major > 4 && os.minor != 0;
}

void CPageMonitor::createControls() {
    m_groups[0] = groupBox("Input", kInputGroupId, {0, 0, 120, kPageSize.height()}, this);
    m_slider = placed(new CCoolSliderCtrl(Qt::Vertical, this), kSliderId, {40, 24, 40, 210});
    m_slider->setTickPosition(QSlider::TicksBothSides);
    // A position is the device's level value itself, sent and read without conversion.
    m_slider->setRange(0, kLowestLevel);
    m_slider->setTickInterval(kTickInterval);
    connect(m_slider, &CCoolSliderCtrl::scrolled, this, [this](int position) { OnLevelScroll(position); });
    m_level = placed(new CCoolStatic("", this), kLevelTextId, {24, 246, 72, 20});
    m_level->setAlignment(Qt::AlignCenter);

    m_groups[1] = groupBox("Monitoring", kMonitoringGroupId, {128, 0, 170, 164}, this);
    m_routingGroup = new QButtonGroup(this);
    const char* routes[kRoutings] = {"Off", "Out 1/2", "Out 3/4", "Out 5/6"};
    // The index is at once the offset of the control's identifier, the value sent to the device
    // and the place in m_routing. Row 3 starts at 24 + 34 * 3 = 126 and ends at 152, inside the
    // 164-pixel box.
    for (int r = 0; r < kRoutings; ++r) {
        auto* button = placed(new CCoolButton(routes[r], bs::kAutoRadioButton, this), kRoutingId + r,
                              {144, 24 + 34 * r, 138, 26});
        m_routingGroup->addButton(button);
        connect(button, &QAbstractButton::clicked, this, [this, r] { OnRouting(r); });
        m_routing[std::size_t(r)] = button;
    }

    m_groups[2] = groupBox("Direct Monitoring", kDirectGroupId, {128, 172, 170, 64}, this);
    m_direct = placed(new CCoolButton("Enabled", bs::kCheckBox | bs::kPushLike, this), kDirectId,
                      {144, 198, 138, 26});
    // Display only: EnableMonitor keeps it disabled too, and no handler is connected to it.
    m_direct->setEnabled(false);

    m_syncGroup = groupBox("Sync", kSyncGroupId, {306, 0, 162, 100}, this);
    m_syncGroup->setEnabled(false);
    m_syncButtons = new QButtonGroup(this);
    m_auto = placed(new CCoolButton("Auto", bs::kAutoRadioButton, this), kAutoId, {322, 24, 130, 26});
    m_intern = placed(new CCoolButton("Intern", bs::kAutoRadioButton, this), kInternId, {322, 58, 130, 26});
    // These two also only show what the device reports, so they get no click handler.
    for (CCoolButton* button : {m_auto, m_intern}) {
        m_syncButtons->addButton(button);
        button->setEnabled(false);
    }

    m_phono = placed(new CCoolButton("Phono", bs::kAutoCheckBox | bs::kPushLike, this), kPhonoId,
                     {322, 246, 130, 26});
    connect(m_phono, &QAbstractButton::clicked, this, [this] { OnPhono(); });
    // Shown at activation on a system that qualifies.
    m_phono->setVisible(false);
}

void CPageMonitor::OnInitDialog() {
    CCoolPropertyPage::OnInitDialog();
    m_created = true;
}

void CPageMonitor::OnSetActive() {
    platform::OsVersion os;
    if (platform::getVersionEx(&os) && phonoQualifies(os))
        m_phono->setVisible(true);
    // Applies the flags again, because a call made before initialisation could only record them.
    EnableMonitor(m_enabled, m_phonoAllowed);
    // startPhono and stopGraph do nothing without this pointer.
    m_mainWindow = m_app.mainWindow();
    {
        // Setting a range can move the slider's value; with signals blocked, that is not taken for
        // a move by the user.
        QSignalBlocker quiet(m_slider);
        m_slider->setRange(0, kLowestLevel);
        m_slider->setTickInterval(kTickInterval);
    }
    RefreshMonitor();
}

void CPageMonitor::EnableMonitor(bool enable, bool phonoAllowed) {
    m_enabled = enable;
    m_phonoAllowed = phonoAllowed;
    // Before initialisation the flags are kept for OnSetActive to apply.
    if (!m_created)
        return;
    for (CCoolButton* button : m_routing)
        button->setEnabled(enable);
    m_slider->setEnabled(enable);
    m_level->setEnabled(enable);
    for (CCoolStatic* group : m_groups)
        group->setEnabled(enable);
    // Follows its own permission, independent of the other controls.
    m_phono->setEnabled(phonoAllowed);
    m_direct->setEnabled(false);
    RefreshMonitor();
}

void CPageMonitor::setLevel(int level) {
    m_slider->setValue(level);
    m_level->setText(QString::fromStdString(CPageOutput::levelTextFor(level)));
}

void CPageMonitor::RefreshMonitor() {
    // One variable for every read: a read that fails leaves what the previous one gave.
    std::uint16_t value = 0;
    if (!m_app.GetProperty(IOCTL_CPL_INPUT_LEVEL, 0, value))
        value = kLowestLevel;
    setLevel(value);
    m_app.GetProperty(IOCTL_CPL_MONITOR_ROUTING, 0, value);
    SelectRouting(value);
    m_app.GetProperty(IOCTL_CPL_DIRECT_MONITOR, 0, value);
    m_direct->SetCheck(value);
    m_app.GetProperty(IOCTL_CPL_SYNC_SOURCE, 0, value);
    // Any value other than 0 selects "Intern".
    checkOnly(m_syncButtons, value != 0 ? m_intern : m_auto);
}

void CPageMonitor::SelectRouting(std::uint32_t value) {
    // Only the low 16 bits count, read as signed: 0x10002 selects 2, while 0xFFFF becomes -1, lies
    // below the range and falls back to 0, "Off".
    const auto routing = std::int16_t(value & 0xFFFF);
    const int chosen = routing >= 1 && routing < kRoutings ? routing : 0;
    checkOnly(m_routingGroup, m_routing[std::size_t(chosen)]);
}

void CPageMonitor::SetDirectMonitorCheck(std::uint32_t value) {
    if (m_created)
        m_direct->SetCheck(int(value & 0xFFFF));
}

// Can switch the box only while EnableMonitor's permission stands; without it even a call to
// disable is ignored.
void CPageMonitor::EnablePhono(bool on) {
    if (m_created && m_phonoAllowed)
        m_phono->setEnabled(on);
}

void CPageMonitor::OnRouting(int routing) {
    m_app.SetProperty(IOCTL_CPL_MONITOR_ROUTING, 1, std::uint32_t(routing), 32);
}

// The text follows the slider without waiting for the device, and the result of the write is not
// examined.
void CPageMonitor::OnLevelScroll(int position) {
    m_app.SetProperty(IOCTL_CPL_INPUT_LEVEL, 0, std::uint32_t(position), 32);
    m_level->setText(QString::fromStdString(CPageOutput::levelTextFor(position)));
}

void CPageMonitor::OnPhono() {
    // The box toggles itself before clicked is emitted, so this reads the new state.
    if (m_phono->GetCheck())
        startPhono();
    else
        stopPhono();
}

void CPageMonitor::startPhono() {
    if (!m_mainWindow)
        return;
    // A graph that cannot be built or run leaves the routing alone and the box checked.
    CPhonoGraph& graph = m_mainWindow->phonoGraph();
    graph.SetSampleRate(kPhonoRate);
    // Run is tried only after a successful Build; a failure of either tears down whatever was set
    // up.
    if (!graph.Build() || platform::failed(graph.Run())) {
        graph.Teardown();
        return;
    }
    // The software path replaces hardware monitoring while it runs.
    m_app.SetProperty(IOCTL_CPL_MONITOR_ROUTING, 0, 0, 16);
    // Moves the buttons to "Off" without a second write.
    SelectRouting(0);
}

void CPageMonitor::stopGraph() {
    if (!m_mainWindow)
        return;
    CPhonoGraph& graph = m_mainWindow->phonoGraph();
    // Stop is for a running graph only, but Teardown follows in each case, since the box can be
    // checked after a start that failed.
    if (graph.IsRunning())
        graph.Stop();
    graph.Teardown();
}

// Stops the graph and clears the box, but unlike stopPhono neither reads nor writes the routing.
void CPageMonitor::EndPhono() {
    stopGraph();
    m_phono->SetCheck(0);
}

void CPageMonitor::stopPhono() {
    // The graph ends before the routing is written, so the software and hardware paths do not
    // overlap.
    stopGraph();
    // Hardware monitoring comes back as the device holds it.
    std::uint16_t routing = 0;
    // routing starts at 0, so a failed read ends in "Off".
    m_app.GetProperty(IOCTL_CPL_MONITOR_ROUTING, 0, routing);
    m_app.SetProperty(IOCTL_CPL_MONITOR_ROUTING, 0, routing, 16);
    SelectRouting(routing);
}

} // namespace cpl
