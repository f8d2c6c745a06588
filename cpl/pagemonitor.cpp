/*
 * Shows what the device reports and writes the user's changes back, both through the application's
 * GetProperty and SetProperty. OnSetActive applies the stored enable flags, fetches the main
 * window and reads the device; button clicks then arrive through OnCommand and slider moves
 * through WindowProc. Phono monitoring borrows the graph that the main window owns, so it cannot
 * start before an activation has supplied that pointer. Starting it switches hardware routing off,
 * and stopping it reads the routing and writes it again.
 */
#include "cpl/pagemonitor.h"

#include "cpl/arcus12app.h"
#include "cpl/arcus12sheet.h"
#include "cpl/pageoutput.h"
#include "cpl/pagetemplate.h"

#include "platform/kzaudio/kzaudio.h"
#include "platform/machine/version.h"

namespace cpl {

using namespace platform;
using namespace kzaudio;

namespace {

constexpr std::uint32_t kChild = WS_CHILD | WS_VISIBLE;
constexpr std::uint32_t kRadio = kChild | WS_TABSTOP | BS_AUTORADIOBUTTON;

// Dialog 107: the input level on the left, the routing buttons and the direct monitoring box in
// the middle, the sync source and the "Phono" box (hidden until the page finds the system
// qualifies) on the right.
std::vector<std::uint8_t> monitorTemplate() {
    DialogTemplate t = pageTemplate("Monitor Settings", 312, 185);
    t.add(kClassButton, "Input", CPageMonitor::kInputGroupId, units(0, 0, 80, 185), kChild | BS_GROUPBOX);
    t.add(TRACKBAR_CLASS, "", CPageMonitor::kSliderId, units(27, 15, 26, 129),
          kChild | WS_TABSTOP | TBS_VERT | TBS_AUTOTICKS | TBS_BOTH);
    t.add(kClassStatic, "", CPageMonitor::kLevelTextId, units(16, 151, 48, 13), kChild | SS_CENTER);
    t.add(kClassButton, "Monitoring", CPageMonitor::kMonitoringGroupId, units(85, 0, 114, 101),
          kChild | BS_GROUPBOX);
    const char* routes[CPageMonitor::kRoutings] = {"Off", "Out 1/2", "Out 3/4", "Out 5/6"};
    // WS_GROUP on the first button, and again on the frame that follows the last, makes the four
    // one radio set. Their tops are 21 units apart: 15, 36, 57 and 78.
    for (int r = 0; r < CPageMonitor::kRoutings; ++r)
        t.add(kClassButton, routes[r], CPageMonitor::kRoutingId + r, units(96, 15 + 21 * r, 92, 16),
              kRadio | (r == 0 ? WS_GROUP : 0));
    t.add(kClassButton, "Direct Monitoring", CPageMonitor::kDirectGroupId, units(85, 106, 114, 39),
          kChild | BS_GROUPBOX | WS_GROUP);
    // A plain BS_CHECKBOX does not toggle itself when clicked, which suits a box that displays the
    // device's state.
    t.add(kClassButton, "Enabled", CPageMonitor::kDirectId, units(96, 122, 92, 16),
          kChild | WS_DISABLED | BS_CHECKBOX | BS_PUSHLIKE);
    t.add(kClassButton, "Sync", CPageMonitor::kSyncGroupId, units(204, 0, 108, 62),
          kChild | WS_DISABLED | BS_GROUPBOX);
    t.add(kClassButton, "Auto", CPageMonitor::kAutoId, units(215, 15, 86, 16),
          kRadio | WS_DISABLED | WS_GROUP);
    t.add(kClassButton, "Intern", CPageMonitor::kInternId, units(215, 36, 86, 16), kRadio | WS_DISABLED);
    t.add(kClassButton, "Phono", CPageMonitor::kPhonoId, units(215, 151, 86, 16),
          WS_CHILD | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX | BS_PUSHLIKE);
    return bytesOf(t);
}

// Checks `chosen` alone of `buttons` (none when null).
template <std::size_t N>
void checkOnly(const std::array<cool::CCoolButton*, N>& buttons, const cool::CCoolButton* chosen) {
    for (cool::CCoolButton* button : buttons)
        button->SetCheck(button == chosen ? BST_CHECKED : BST_UNCHECKED);
}

} // namespace

CPageMonitor::CPageMonitor(CArcus12App& app)
    : CCoolPropertyPage(monitorTemplate(), "Monitor Settings"), m_app(app) {}

bool CPageMonitor::phonoQualifies(const OsVersion& os) {
    return os.platformId == 2 && os.major > 4 && os.minor != 0;
}

bool CPageMonitor::OnInitDialog() {
    m_slider.SubclassDlgItem(kSliderId, *this);
    m_level.SubclassDlgItem(kLevelTextId, *this);
    for (int r = 0; r < kRoutings; ++r)
        m_routing[std::size_t(r)].SubclassDlgItem(kRoutingId + r, *this);
    m_direct.SubclassDlgItem(kDirectId, *this);
    m_phono.SubclassDlgItem(kPhonoId, *this);
    m_auto.SubclassDlgItem(kAutoId, *this);
    m_intern.SubclassDlgItem(kInternId, *this);
    const int groups[3] = {kInputGroupId, kMonitoringGroupId, kDirectGroupId};
    for (int i = 0; i < 3; ++i)
        m_groups[std::size_t(i)].SubclassDlgItem(groups[i], *this);
    m_syncGroup.SubclassDlgItem(kSyncGroupId, *this);
    return CCoolPropertyPage::OnInitDialog();
}

bool CPageMonitor::OnSetActive() {
    bool shown = CCoolPropertyPage::OnSetActive();
    OsVersion os;
    if (getVersionEx(&os) && phonoQualifies(os))
        m_phono.ShowWindow(SW_SHOW);
    EnableMonitor(m_enabled, m_phonoAllowed);
    m_mainWindow = m_app.mainWindow();
    m_slider.SetRange(0, kLowestLevel, false);
    m_slider.SetTicFreq(kTickFrequency);
    // EnableMonitor has already read the device once, before the slider had its range; this second
    // pass places the thumb against 0 to 63.
    RefreshMonitor();
    return shown;
}

void CPageMonitor::EnableMonitor(bool enable, bool phonoAllowed) {
    m_enabled = enable;
    m_phonoAllowed = phonoAllowed;
    if (!IsWindow())
        return;
    for (cool::CCoolButton& button : m_routing)
        button.EnableWindow(enable);
    m_slider.EnableWindow(enable);
    m_level.EnableWindow(enable);
    for (cool::CCoolStatic& group : m_groups)
        group.EnableWindow(enable);
    // Follows its own flag and not `enable`; while the flag is set, EnablePhono may change the box
    // again later.
    m_phono.EnableWindow(phonoAllowed);
    // Disabled whatever `enable` says, because the page only displays this state.
    m_direct.EnableWindow(false);
    RefreshMonitor();
}

void CPageMonitor::setLevel(int level) {
    m_slider.SetPos(level, true);
    m_level.SetWindowText(CPageOutput::levelTextFor(level));
}

void CPageMonitor::RefreshMonitor() {
    // One variable for every read: a read that fails leaves what the previous one gave.
    std::uint16_t value = 0;
    // A failed level read shows the lowest level, 63. If the routing read fails as well,
    // SelectRouting gets that 63, which is no routing, and checks "Off".
    if (!m_app.GetProperty(IOCTL_CPL_INPUT_LEVEL, 0, value))
        value = kLowestLevel;
    setLevel(value);
    m_app.GetProperty(IOCTL_CPL_MONITOR_ROUTING, 0, value);
    SelectRouting(value);
    m_app.GetProperty(IOCTL_CPL_DIRECT_MONITOR, 0, value);
    m_direct.SetCheck(value);
    m_app.GetProperty(IOCTL_CPL_SYNC_SOURCE, 0, value);
    checkOnly(std::array{&m_auto, &m_intern}, value != 0 ? &m_intern : &m_auto);
}

void CPageMonitor::SelectRouting(std::uint32_t value) {
    // Only the low 16 bits count, taken as signed: 0xFFFF becomes -1 and 4 is past the last
    // button, so both select "Off", while 2 selects "Out 3/4".
    const auto routing = std::int16_t(value & 0xFFFF);
    const int chosen = routing >= 1 && routing < kRoutings ? routing : 0;
    checkOnly(std::array{&m_routing[0], &m_routing[1], &m_routing[2], &m_routing[3]},
              &m_routing[std::size_t(chosen)]);
}

void CPageMonitor::SetDirectMonitorCheck(std::uint32_t value) {
    if (IsWindow())
        m_direct.SetCheck(int(value & 0xFFFF));
}

void CPageMonitor::EnablePhono(bool on) {
    if (IsWindow() && m_phonoAllowed)
        m_phono.EnableWindow(on);
}

void CPageMonitor::OnRouting(int routing) {
    m_app.SetProperty(IOCTL_CPL_MONITOR_ROUTING, 1, std::uint32_t(routing), 32);
}

void CPageMonitor::OnLevelScroll() {
    // Runs for each scroll message of the slider, so the device and the text follow the thumb
    // while it is dragged.
    const int position = m_slider.GetPos();
    m_app.SetProperty(IOCTL_CPL_INPUT_LEVEL, 0, std::uint32_t(position), 32);
    m_level.SetWindowText(CPageOutput::levelTextFor(position));
}

void CPageMonitor::OnPhono() {
    // The box is an automatic one, so its check is already the state the user asked for.
    if (m_phono.GetCheck())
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
    // Run is tried only after Build has succeeded. Either failure ends in Teardown and returns
    // before the device is written.
    if (!graph.Build() || failed(graph.Run())) {
        graph.Teardown();
        return;
    }
    // The software path replaces hardware monitoring while it runs.
    m_app.SetProperty(IOCTL_CPL_MONITOR_ROUTING, 0, 0, 16);
    // Shows "Off" at once instead of at the next refresh. The write above goes to slot 0, so the
    // user's choice in slot 1 is not overwritten.
    SelectRouting(0);
}

// Shared by the user's switching off and by the loss of the device. Stop is called only on a
// running graph, Teardown in either case, so a graph that was never started gets a Teardown too.
// Before the first activation there is no main window and nothing happens.
void CPageMonitor::stopGraph() {
    if (!m_mainWindow)
        return;
    CPhonoGraph& graph = m_mainWindow->phonoGraph();
    if (graph.IsRunning())
        graph.Stop();
    graph.Teardown();
}

void CPageMonitor::EndPhono() {
    stopGraph();
    // SetCheck raises no BN_CLICKED, so clearing the box does not lead into stopPhono, which would
    // write to the device. The graph is stopped above even when the page has no window.
    if (IsWindow())
        m_phono.SetCheck(BST_UNCHECKED);
}

void CPageMonitor::stopPhono() {
    stopGraph();
    // Hardware monitoring comes back as the device holds it.
    std::uint16_t routing = 0;
    // A failed read leaves the 0 set above, so "Off" is then both sent and shown.
    m_app.GetProperty(IOCTL_CPL_MONITOR_ROUTING, 0, routing);
    m_app.SetProperty(IOCTL_CPL_MONITOR_ROUTING, 0, routing, 16);
    SelectRouting(routing);
}

bool CPageMonitor::OnCommand(WParam wParam, LParam lParam) {
    const int id = static_cast<int>(loWord(wParam));
    if (hiWord(wParam) == BN_CLICKED) {
        if (id >= kRoutingId && id < kRoutingId + kRoutings) {
            // The distance from the first ID is the routing: 1003 gives 2, "Out 3/4".
            OnRouting(id - kRoutingId);
            return true;
        }
        if (id == kPhonoId) {
            OnPhono();
            return true;
        }
    }
    return CCoolPropertyPage::OnCommand(wParam, lParam);
}

LResult CPageMonitor::WindowProc(std::uint32_t message, WParam wParam, LParam lParam) {
    // A slider puts its window handle in lParam, while a window's own scroll bar leaves it null.
    // The message goes on to the base class after the level is handled.
    if (message == WM_VSCROLL && lParam && static_cast<Hwnd>(lParam) == m_slider.GetSafeHwnd())
        OnLevelScroll();
    return CCoolPropertyPage::WindowProc(message, wParam, lParam);
}

} // namespace cpl
