/*
 * Runs the GUI side of flashing and of the power-on defaults. The defaults are read from the
 * EEPROM into m_wDefaults and the radio buttons, and a pick changes one byte of that word and
 * writes it back. A load copies the file's firmware into m_Image and passes a member function to
 * startWorker, which sets m_busy, disables the controls and starts the thread. The worker reports
 * through calls that run on the GUI thread; the last of them, workerEnded, joins it and enables
 * the controls again. m_Image, its length and m_hDevice have no lock: they must stay unchanged
 * while m_busy is set.
 */
#include "cpl/pageupdate.h"

#include "cpl/arcus12app.h"
#include "cpl/cool/coolbutton.h"
#include "cpl/cool/coolid.h"
#include "cpl/cool/coolprogress.h"
#include "cpl/cool/coolstatic.h"
#include "platform/devices/deviceio.h"
#include "platform/files/files.h"
#include "platform/kbx3/kbx3.h"
#include "platform/qt/filedialog.h"
#include "platform/time/time.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QListWidget>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace cpl {

using namespace cool;

namespace {

// The page's layout in dialog units of its 8-point face (4 to 6 pixels across, 8 to 13 down).
QRect units(int x, int y, int width, int height) {
    // Integer division drops the fraction: the page's 322 by 186 units become 483 by 302 pixels.
    return {x * 3 / 2, y * 13 / 8, width * 3 / 2, height * 13 / 8};
}

template <typename T> T* placed(T* control, int id, QRect rect) {
    setControlId(control, id);
    control->setGeometry(rect);
    return control;
}

// The order is part of the stored format: a text's index is the value in the high byte of EEPROM
// word 1, and for the inputs below in the low byte. Reordering would change what saved defaults
// mean.
const char* const kModeTexts[CPageUpdate::kModes] = {"96kHz/24Bit/2CH record", "96kHz/24Bit/2CH playback",
                                                     "48kHz/24Bit/4CH duplex", "48kHz/16Bit/6CH duplex",
                                                     "ASIO"};
const char* const kInputTexts[CPageUpdate::kInputs] = {"Line 1 (Front)", "Line 2 (Rear)", "Phono",
                                                       "Microphone",     "SPDIF (RCA)",   "SPDIF (TOSLINK)"};

// The window of the flash an update may program, counted in image bytes from 0x800.
constexpr std::uint32_t kWindowBytes = kbx3::kFlashLast + 1 - CPageUpdate::kFlashStart;

// The file's name without its folders, as the dialog reports it.
std::string fileName(const std::string& path) {
    // Both slashes and the drive's colon count as separators, so "C:fw.bin" gives "fw.bin"; a path
    // with none of them is returned whole.
    const std::size_t slash = path.find_last_of("\\/:");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The bytes of the file from offset `from` on, at most `limit` of them; nothing when it cannot be
// opened (the page says nothing then).
std::optional<std::vector<std::uint8_t>> readFileFrom(const std::string& path, std::uint32_t from,
                                                      std::size_t limit) {
    using namespace platform;
    Handle file = createFile(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    // The part before `from` is read and thrown away. A file that ends inside it leaves `bytes`
    // empty, which OnLoad reports as no firmware, unlike the nullopt of a file that did not open.
    std::vector<std::uint8_t> skipped(from);
    std::uint32_t read = 0;
    std::vector<std::uint8_t> bytes;
    if (readFile(file, skipped.data(), from, &read) && read == from) {
        // Sized for the largest read, then cut to what arrived; a failed read counts as 0 bytes.
        bytes.resize(limit);
        if (!readFile(file, bytes.data(), std::uint32_t(limit), &read))
            read = 0;
        bytes.resize(read);
    }
    closeHandle(file);
    return bytes;
}

// Checking in code raises no idClicked, so showing the stored defaults does not write them back to
// the EEPROM.
void setExclusiveCheck(QButtonGroup* group, int checkedId) {
    // An exclusive group keeps one button checked; the defaults may name none.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons())
        button->setChecked(group->id(button) == checkedId);
    group->setExclusive(true);
}

} // namespace

CPageUpdate::CPageUpdate(CArcus12App& app)
    : CCoolPropertyPage("Update"), m_app(app), m_pause([](std::uint32_t ms) { platform::sleepMs(ms); }) {
    resize(units(0, 0, 322, 186).size());
    createControls();
}

CPageUpdate::~CPageUpdate() {
    // The flag must be set before the join: the worker looks at it between blocks, and without it
    // the join would wait for the whole update. The join itself is needed because the worker uses
    // this object and a std::thread destroyed while joinable ends the program.
    m_stop = true;
    if (m_worker.joinable())
        m_worker.join();
}

void CPageUpdate::createControls() {
    auto group = [this](const char* title, int id, QRect rect) {
        auto* box = placed(new CCoolStatic(title, this), id, rect);
        box->SetGroupBox(true);
        return box;
    };
    m_groups = {group("Firmware", kFirmwareGroupId, units(6, 0, 180, 180)),
                group("Default Settings", kDefaultsGroupId, units(192, 0, 126, 180)),
                group("Mode", kModeGroupId, units(198, 10, 114, 72)),
                group("Input", kInputGroupId, units(198, 84, 114, 90))};
    m_load = placed(new CCoolButton("Load", bs::kPushButton, this), kLoadId, units(13, 13, 50, 14));
    connect(m_load, &QAbstractButton::clicked, this, [this] { OnLoad(); });
    m_verify = placed(new CCoolButton("Verify", bs::kPushButton, this), kVerifyId, units(129, 13, 50, 14));
    // Hidden but fully wired: it follows the enabled state with the other controls.
    m_verify->hide();
    connect(m_verify, &QAbstractButton::clicked, this, [this] { OnVerify(); });
    m_progress = placed(new CCoolProgressCtrl(this), kProgressId, units(12, 42, 168, 14));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_list = placed(new QListWidget(this), kListId, units(12, 60, 168, 114));
    // All the radio buttons share the page as parent, so the two groups are what lets one mode and
    // one input be checked at the same time.
    m_modeGroup = new QButtonGroup(this);
    m_inputGroup = new QButtonGroup(this);
    for (int i = 0; i < kModes; ++i) {
        auto* radio = placed(new CCoolButton(kModeTexts[i], bs::kAutoRadioButton, this), kFirstModeId + i,
                             units(205, 20 + 12 * i, 102, 10));
        // The group id equals the control id, so idClicked delivers a number from which OnMode and
        // OnInput subtract the first id to get the index.
        m_modeGroup->addButton(radio, kFirstModeId + i);
        m_modeButtons[std::size_t(i)] = radio;
    }
    for (int i = 0; i < kInputs; ++i) {
        auto* radio = placed(new CCoolButton(kInputTexts[i], bs::kAutoRadioButton, this), kFirstInputId + i,
                             units(205, 96 + 12 * i, 102, 10));
        m_inputGroup->addButton(radio, kFirstInputId + i);
        m_inputButtons[std::size_t(i)] = radio;
    }
    connect(m_modeGroup, &QButtonGroup::idClicked, this, [this](int id) { OnMode(id); });
    connect(m_inputGroup, &QButtonGroup::idClicked, this, [this](int id) { OnInput(id); });
}

void CPageUpdate::OnInitDialog() {
    CCoolPropertyPage::OnInitDialog();
    // Must come before applyEnabled, which does nothing until it is set; a wish stored by an
    // earlier EnableControls takes effect there.
    m_created = true;
    setProgress(0);
    m_nFlashStart = kFlashStart;
    m_byProgCmd = kProgCmd;
    m_bFileLoaded = false;
    m_Image.fill(0xFF);
    applyEnabled();
    m_hDevice = m_app.deviceHandle();
    ReadEeprom();
}

void CPageUpdate::EnableControls(bool enable) {
    m_bEnabled = enable;
    applyEnabled();
}

// Two independent conditions, so a wish that arrives during a run is kept and applies once
// workerEnded clears m_busy.
bool CPageUpdate::controlsEnabled() const {
    return m_bEnabled && !m_busy;
}

// The list box and the progress bar are left out, so messages stay usable during a run. Disabling
// the radio buttons also keeps a pick from replacing m_hDevice under the worker.
void CPageUpdate::applyEnabled() {
    if (!m_created)
        return;
    const bool enable = controlsEnabled();
    for (QWidget* control : std::initializer_list<QWidget*>{m_load, m_verify})
        control->setEnabled(enable);
    for (auto* group : m_groups)
        group->setEnabled(enable);
    for (auto* radio : m_modeButtons)
        radio->setEnabled(enable);
    for (auto* radio : m_inputButtons)
        radio->setEnabled(enable);
}

// Lists words 0 to 7 but uses only word 1. The first failed or short reply ends it, with the words
// so far listed and the radio buttons and m_wDefaults as they were.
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
        // The low byte comes first: bytes 02 01 give 0x0102, which is mode 1 and input 2,
        // "96kHz/24Bit/2CH playback" and "Phono".
        words[address] = std::uint16_t(out[0] | out[1] << 8);
        char text[64];
        std::snprintf(text, sizeof text, "EEPROM contents at %x: %x", address, words[address]);
        addString(text);
    }
    // An index beyond the buttons checks none of that row.
    setExclusiveCheck(m_modeGroup, kFirstModeId + (words[1] >> 8));
    setExclusiveCheck(m_inputGroup, kFirstInputId + (words[1] & 0xFF));
    m_wDefaults = words[1];
}

// Replaces the high byte only: id 1010 is mode 2, so 0x0102 becomes 0x0202.
void CPageUpdate::OnMode(int id) {
    m_wDefaults = std::uint16_t((id - kFirstModeId) << 8 | (m_wDefaults & 0xFF));
    WriteDefaults();
}

// Replaces the low byte only: id 1018 is input 5, so 0x0202 becomes 0x0205.
void CPageUpdate::OnInput(int id) {
    m_wDefaults = std::uint16_t((m_wDefaults & 0xFF00) | (id - kFirstInputId));
    WriteDefaults();
}

// The EEPROM takes a whole word, so both bytes in m_wDefaults must be current before the call.
void CPageUpdate::WriteDefaults() {
    m_hDevice = m_app.deviceHandle();
    kbx3::EepromWordRequest word{1, m_wDefaults};
    request(kbx3::IOCTL_KBX3_WRITE_EEPROM_WORD, &word, sizeof word, nullptr, 0);
}

void CPageUpdate::OnLoad() {
    if (m_busy)
        return;
    resetList();
    auto path = platform::qt::getOpenFileName(window(), {"Firmware (*.bin)|*.bin||", "bin"});
    if (!path)
        return;
    // Read apart first: a file that is refused leaves the image loaded before as it was.
    auto bytes = readFileFrom(*path, m_nFlashStart, kImageBytes);
    if (!bytes)
        return;
    const std::string name = fileName(*path);
    // True for a file of 0x800 bytes or fewer, as nothing follows the skipped part.
    if (bytes->empty()) {
        addString("Error : no Firmware in File " + name);
        return;
    }
    // The read limit is larger than the window, so an oversized file is noticed here instead of
    // being cut silently. A file of 0x4000 bytes leaves exactly 0x3800 and passes; one byte more
    // is refused.
    if (bytes->size() > kWindowBytes) {
        addString("Error : Firmware in File " + name + " does not fit the Flash");
        return;
    }
    // Only now is the old image replaced. No worker is running, and the new one starts after the
    // copy, so it sees the complete image and length.
    std::copy(bytes->begin(), bytes->end(), m_Image.begin());
    m_nImageLength = std::uint32_t(bytes->size());
    m_bFileLoaded = true;
    addString("File loaded: " + name);
    startWorker(&CPageUpdate::UpdateFirmware);
}

// Compares against the image of the last load; no file is opened here.
void CPageUpdate::OnVerify() {
    if (m_busy)
        return;
    resetList();
    startWorker(&CPageUpdate::VerifyFlash);
}

void CPageUpdate::startWorker(void (CPageUpdate::*work)()) {
    // Assigning to a std::thread that is still joinable would end the program.
    if (m_worker.joinable())
        m_worker.join();
    // Set before the thread exists, so no second command can slip in between and waitForWorker
    // cannot return too early.
    m_busy = true;
    applyEnabled();
    m_worker = std::thread([this, work] {
        (this->*work)();
        // Queued to the GUI thread because workerEnded joins, and a thread cannot join itself.
        // Calls posted earlier by the worker are handled first, so its messages are in the list
        // before the controls come back.
        QMetaObject::invokeMethod(
            this, [this] { workerEnded(); }, Qt::QueuedConnection);
    });
}

void CPageUpdate::workerEnded() {
    if (m_worker.joinable())
        m_worker.join();
    // Cleared only after the join, so a new run cannot overlap the old thread.
    m_busy = false;
    applyEnabled();
}

// For the GUI thread only: it is this loop that delivers workerEnded, which clears m_busy. With no
// worker running it returns at once.
void CPageUpdate::waitForWorker() {
    // The worker's last message wakes the loop: it ends with a queued call.
    while (m_busy)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void CPageUpdate::resetList() {
    // AutoConnection runs the call directly on the GUI thread and queues it from the worker, so
    // the widget is touched by one thread only.
    QMetaObject::invokeMethod(
        this, [this] { m_list->clear(); }, Qt::AutoConnection);
}

// The text is captured by value, since a queued call runs after the caller's string may be gone.
void CPageUpdate::addString(const std::string& text) {
    QMetaObject::invokeMethod(
        this,
        [this, text] {
            m_list->addItem(QString::fromStdString(text));
            m_app.report("list \"" + text + "\"");
        },
        Qt::AutoConnection);
}

// m_lastProgress is used only inside the call, hence on the GUI thread, and needs no lock. It
// starts at -1, so the first 0 is reported as a change.
void CPageUpdate::setProgress(int position) {
    QMetaObject::invokeMethod(
        this,
        [this, position] {
            m_progress->setValue(position);
            // A line per change: a full image moves it 897 times through 101 positions.
            if (position != m_lastProgress)
                m_app.report("progress " + std::to_string(position));
            m_lastProgress = position;
        },
        Qt::AutoConnection);
}

} // namespace cpl
