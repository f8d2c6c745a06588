/*
 * Lays out the firmware and defaults page, turns its button clicks into device requests and runs
 * the long ones on a worker. Picking a radio button changes one half of m_wDefaults and writes the
 * word from the GUI thread, while Load and Verify hand a member function to startWorker. m_busy is
 * set there and cleared by workerEnded, which the worker posts as its final call; in between, Load
 * and Verify return early and the buttons are disabled. Text and progress reach the controls
 * through posted calls, whichever thread they start on.
 */
#include "cpl/pageupdate.h"

#include "cpl/arcus12app.h"
#include "cpl/pagetemplate.h"

#include "framework/application.h"
#include "framework/commondialogs.h"
#include "framework/file.h"

#include "platform/devices/deviceio.h"
#include "platform/kbx3/kbx3.h"
#include "platform/time/time.h"
#include "platform/window/message.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace cpl {

using namespace platform;

namespace {

// The position in this list is both the value of the EEPROM's mode byte and the offset from
// kFirstModeId, so reordering the texts would give stored settings another meaning. kInputTexts is
// tied to the input byte in the same way.
const char* const kModeTexts[CPageUpdate::kModes] = {"96kHz/24Bit/2CH record", "96kHz/24Bit/2CH playback",
                                                     "48kHz/24Bit/4CH duplex", "48kHz/16Bit/6CH duplex",
                                                     "ASIO"};
const char* const kInputTexts[CPageUpdate::kInputs] = {"Line 1 (Front)", "Line 2 (Rear)", "Phono",
                                                       "Microphone",     "SPDIF (RCA)",   "SPDIF (TOSLINK)"};

// Dialog 106, 322 x 186 dialog units. The group boxes come before the controls they frame, which
// paint over them.
std::vector<std::uint8_t> updateTemplate() {
    constexpr std::uint32_t kChild = WS_CHILD | WS_VISIBLE;
    constexpr std::uint32_t kGroup = kChild | BS_GROUPBOX;
    constexpr std::uint32_t kRadio = kChild | WS_TABSTOP | BS_AUTORADIOBUTTON;
    DialogTemplate t = pageTemplate("Update", 322, 186);
    t.add(kClassButton, "Firmware", CPageUpdate::kFirmwareGroupId, units(6, 0, 180, 180), kGroup);
    t.add(kClassButton, "Load", CPageUpdate::kLoadId, units(13, 13, 50, 14),
          kChild | WS_TABSTOP | BS_PUSHBUTTON);
    t.add(kClassButton, "Verify", CPageUpdate::kVerifyId, units(129, 13, 50, 14),
          WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON);
    t.add(PROGRESS_CLASS, "", CPageUpdate::kProgressId, units(12, 42, 168, 14), kChild);
    t.add(kClassListBox, "", CPageUpdate::kListId, units(12, 60, 168, 114),
          kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOINTEGRALHEIGHT);
    t.add(kClassButton, "Default Settings", CPageUpdate::kDefaultsGroupId, units(192, 0, 126, 180), kGroup);
    t.add(kClassButton, "Mode", CPageUpdate::kModeGroupId, units(198, 10, 114, 72), kGroup);
    // WS_GROUP on the first button starts a radio group, in which a pick clears the other buttons.
    // The next WS_GROUP, on the Input frame below, ends the mode row, so picking an input leaves
    // the mode checked.
    for (int i = 0; i < CPageUpdate::kModes; ++i)
        t.add(kClassButton, kModeTexts[i], CPageUpdate::kFirstModeId + i, units(205, 20 + 12 * i, 102, 10),
              kRadio | (i == 0 ? WS_GROUP : 0));
    t.add(kClassButton, "Input", CPageUpdate::kInputGroupId, units(198, 84, 114, 90), kGroup | WS_GROUP);
    for (int i = 0; i < CPageUpdate::kInputs; ++i)
        t.add(kClassButton, kInputTexts[i], CPageUpdate::kFirstInputId + i, units(205, 96 + 12 * i, 102, 10),
              kRadio | (i == 0 ? WS_GROUP : 0));
    return bytesOf(t);
}

// The window of the flash an update may program, counted in image bytes from 0x800.
constexpr std::uint32_t kWindowBytes = kbx3::kFlashLast + 1 - CPageUpdate::kFlashStart;

// Checks the button at `index` of `buttons` alone; none when the index is past them.
template <std::size_t N> void checkOnly(std::array<cool::CCoolButton, N>& buttons, std::size_t index) {
    for (std::size_t i = 0; i < N; ++i)
        buttons[i].SetCheck(i == index ? BST_CHECKED : BST_UNCHECKED);
}

} // namespace

CPageUpdate::CPageUpdate(CArcus12App& app)
    : CCoolPropertyPage(updateTemplate(), "Update"), m_app(app),
      m_pause([](std::uint32_t ms) { sleepMs(ms); }) {}

CPageUpdate::~CPageUpdate() {
    // Set before the thread is released: the worker's loops test it between blocks and tries, so
    // the wait ends after the step in hand instead of after the whole image.
    m_stop = true;
    // Released by hand because members are destroyed in reverse order of declaration: the image
    // and the controls come after m_worker in the class and would be gone while the thread still
    // used them.
    m_worker.reset();
}

bool CPageUpdate::OnInitDialog() {
    m_load.SubclassDlgItem(kLoadId, *this);
    m_verify.SubclassDlgItem(kVerifyId, *this);
    m_progress.SubclassDlgItem(kProgressId, *this);
    m_list.SubclassDlgItem(kListId, *this);
    const int groups[4] = {kFirmwareGroupId, kDefaultsGroupId, kModeGroupId, kInputGroupId};
    for (std::size_t i = 0; i < m_groups.size(); ++i)
        m_groups[i].SubclassDlgItem(groups[i], *this);
    for (int i = 0; i < kModes; ++i)
        m_modeButtons[std::size_t(i)].SubclassDlgItem(kFirstModeId + i, *this);
    for (int i = 0; i < kInputs; ++i)
        m_inputButtons[std::size_t(i)].SubclassDlgItem(kFirstInputId + i, *this);
    CCoolPropertyPage::OnInitDialog();
    m_progress.SetRange(0, 100);
    setProgress(0);
    m_nFlashStart = kFlashStart;
    m_byProgCmd = kProgCmd;
    m_bFileLoaded = false;
    m_Image.fill(0xFF);
    applyEnabled();
    m_hDevice = m_app.deviceHandle();
    ReadEeprom();
    return true;
}

// The two id ranges touch: modes take 1008 to 1012 and inputs 1013 to 1018. A sixth mode would
// need the input ids moved, and a seventh input would run into the Mode frame's 1019.
bool CPageUpdate::OnCommand(WParam wParam, LParam lParam) {
    const int id = static_cast<int>(loWord(wParam));
    if (hiWord(wParam) != BN_CLICKED)
        return CCoolPropertyPage::OnCommand(wParam, lParam);
    if (id == kLoadId)
        OnLoad();
    else if (id == kVerifyId)
        OnVerify();
    else if (id >= kFirstModeId && id < kFirstModeId + kModes)
        OnMode(id);
    else if (id >= kFirstInputId && id < kFirstInputId + kInputs)
        OnInput(id);
    else
        return CCoolPropertyPage::OnCommand(wParam, lParam);
    return true;
}

void CPageUpdate::EnableControls(bool enable) {
    m_bEnabled = enable;
    applyEnabled();
}

bool CPageUpdate::controlsEnabled() const {
    return m_bEnabled && !m_busy;
}

// Called after each change of m_bEnabled or m_busy, and once from OnInitDialog for a wish stored
// before there was a window. The list box and the progress bar are left out, so messages can be
// scrolled during a run.
void CPageUpdate::applyEnabled() {
    if (!IsWindow())
        return;
    const bool enable = controlsEnabled();
    m_load.EnableWindow(enable);
    m_verify.EnableWindow(enable);
    for (auto& group : m_groups)
        group.EnableWindow(enable);
    for (auto& radio : m_modeButtons)
        radio.EnableWindow(enable);
    for (auto& radio : m_inputButtons)
        radio.EnableWindow(enable);
}

// A failed or short read ends the whole method: the words read up to then stay listed, while the
// buttons and m_wDefaults keep their earlier state.
void CPageUpdate::ReadEeprom() {
    m_hDevice = m_app.deviceHandle();
    std::array<std::uint16_t, 8> words{};
    for (std::uint16_t address = 0; address < words.size(); ++address) {
        kbx3::EepromWordRequest word{address, 0};
        std::uint8_t out[2] = {};
        std::uint32_t returned = 0;
        if (!request(kbx3::IOCTL_KBX3_READ_EEPROM_WORD, &word, sizeof word, out, sizeof out, &returned) ||
            returned != sizeof out)
            return;
        // The low byte comes first. For word 1 the bytes 03 02 give 0x0203, which checks mode 2,
        // "48kHz/24Bit/4CH duplex", and input 3, "Microphone".
        words[address] = std::uint16_t(out[0] | out[1] << 8);
        char text[64];
        std::snprintf(text, sizeof text, "EEPROM contents at %x: %x", address, words[address]);
        addString(text);
    }
    // An index beyond the buttons checks none of that row.
    checkOnly(m_modeButtons, words[1] >> 8);
    checkOnly(m_inputButtons, words[1] & 0xFF);
    m_wDefaults = words[1];
}

void CPageUpdate::OnMode(int id) {
    // With 0x0203 stored, picking "ASIO" (id 1012, index 4) gives 0x0403; the input byte is
    // carried over.
    m_wDefaults = std::uint16_t((id - kFirstModeId) << 8 | (m_wDefaults & 0xFF));
    WriteDefaults();
}

void CPageUpdate::OnInput(int id) {
    // The mirror case: 0x0203 and "SPDIF (RCA)" (id 1017, index 4) give 0x0204.
    m_wDefaults = std::uint16_t((m_wDefaults & 0xFF00) | (id - kFirstInputId));
    WriteDefaults();
}

void CPageUpdate::WriteDefaults() {
    m_hDevice = m_app.deviceHandle();
    kbx3::EepromWordRequest word{1, m_wDefaults};
    request(kbx3::IOCTL_KBX3_WRITE_EEPROM_WORD, &word, sizeof word, nullptr, 0);
}

void CPageUpdate::OnLoad() {
    if (m_busy)
        return;
    resetList();
    fw::CFileDialog dialog(true, kExtension, "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter, sheet());
    if (dialog.DoModal() != IDOK)
        return;
    // Read apart first: a file that is refused leaves the image loaded before as it was.
    fw::CFile file;
    if (!file.Open(dialog.GetPathName(), fw::CFile::modeRead))
        return;
    std::vector<std::uint8_t> bytes;
    if (file.Skip(m_nFlashStart))
        bytes = file.ReadAll(kImageBytes);
    const std::string name = dialog.GetFileName();
    if (bytes.empty()) {
        addString("Error : no Firmware in File " + name);
        return;
    }
    // With the flash ending at 0x3FFF the window is 0x3800 bytes, so 14336 bytes pass and 14337
    // are refused. The check also keeps the copy below inside m_Image.
    if (bytes.size() > kWindowBytes) {
        addString("Error : Firmware in File " + name + " does not fit the Flash");
        return;
    }
    std::copy(bytes.begin(), bytes.end(), m_Image.begin());
    m_nImageLength = std::uint32_t(bytes.size());
    m_bFileLoaded = true;
    addString("File loaded: " + name);
    startWorker(&CPageUpdate::UpdateFirmware);
}

void CPageUpdate::OnVerify() {
    if (m_busy)
        return;
    resetList();
    startWorker(&CPageUpdate::VerifyFlash);
}

// The earlier thread object is dropped first, and m_busy is set before Start so that a second
// click finds the page busy. The end is posted rather than handled on the worker, because
// workerEnded joins that thread and touches the controls.
void CPageUpdate::startWorker(void (CPageUpdate::*work)()) {
    m_worker.reset();
    m_busy = true;
    applyEnabled();
    m_worker = std::make_unique<fw::CWorkerThread>([this, work] {
        (this->*work)();
        PostCall([this] { workerEnded(); });
        return 0;
    });
    m_worker->Start();
}

// The post was the worker's last action, so the join is brief. The thread object stays until the
// next run or the destructor.
void CPageUpdate::workerEnded() {
    if (m_worker)
        m_worker->Join();
    m_busy = false;
    applyEnabled();
}

void CPageUpdate::waitForWorker() {
    // The worker's last call wakes the loop.
    while (m_busy) {
        // m_busy is cleared by a posted call that this same thread has to carry out, so joining
        // the worker without taking messages would leave the flag set.
        waitMessage();
        fw::PumpWaitingMessages();
    }
}

void CPageUpdate::resetList() {
    PostCall([this] { m_list.ResetContent(); });
}

void CPageUpdate::addString(const std::string& text) {
    PostCall([this, text] {
        m_list.AddString(text);
        m_app.report("list \"" + text + "\"");
    });
}

// m_lastProgress is used inside the posted call alone, which confines it to the GUI thread without
// a lock. It starts at -1, so a first position of 0 is reported.
void CPageUpdate::setProgress(int position) {
    PostCall([this, position] {
        m_progress.SetPos(position);
        // A line per change: a full image moves it 897 times through 101 positions.
        if (position != m_lastProgress)
            m_app.report("progress " + std::to_string(position));
        m_lastProgress = position;
    });
}

} // namespace cpl
