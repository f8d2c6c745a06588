#pragma once

// The "Update" page (dialog 106): a firmware file loaded with Load is programmed at once into the interface's
// flash through the flash-update driver, block by block on a worker thread, each step reported in
// the list box and the progress bar; the hidden Verify reads the flash back and compares it with
// the file. Beside that, the interface's power-on defaults (EEPROM word 1: a mode index in the high
// byte, an input index in the low byte) as two rows of radio buttons, written as soon as one is
// picked.
//
// The requests go out on a copy of the device link's handle (in the update mode it reaches the
// flash-update driver), one at a time, paced as the device needs: 5 ms after each load, 10 ms
// after each program step. An update programs the image's blocks of 16 bytes in order from 0x800;
// a block that fails is tried again, and a block that fails every try ends the update with
// "Programming Error". "Firmeware successfully updated" is said only when every block holding
// image bytes was programmed. An image of no bytes, or one that does not fit the flash window
// 0x800 to 0x3FFF, is refused before anything is sent.
//
// The sheet enables the controls in the update mode only; while a worker runs they stay disabled
// whatever the sheet asks, and afterwards they follow the sheet's last wish.
//
// Threads: the page, its controls and the commands live on the GUI thread. One worker thread at a
// time runs an update or a verify; it reads the page's image (not changed while it runs), sends
// the requests and hands every message and progress step to the GUI thread as a posted call
// (PostCall), so that it never waits for that thread. The page stops and joins a running worker
// when it is destroyed. The application outlives the page.

#include "cpl/cool/coolbutton.h"
#include "cpl/cool/coolprogress.h"
#include "cpl/cool/coolpropertysheet.h"
#include "cpl/cool/coolstatic.h"

#include "framework/controls.h"
#include "framework/workerthread.h"

#include "platform/kernel/handle.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace cpl {

class CArcus12App;

class CPageUpdate : public cool::CCoolPropertyPage {
public:
    static constexpr int kLoadId = 1002;
    static constexpr int kFirmwareGroupId = 1003;
    static constexpr int kVerifyId = 1004;
    static constexpr int kListId = 1005;
    static constexpr int kDefaultsGroupId = 1006;
    static constexpr int kProgressId = 1007;
    static constexpr int kFirstModeId = 1008;
    static constexpr int kFirstInputId = 1013;
    static constexpr int kModeGroupId = 1019;
    static constexpr int kInputGroupId = 1020;
    static constexpr int kModes = 5;
    static constexpr int kInputs = 6;
    static constexpr std::size_t kImageBytes = 0xC000;
    static constexpr std::uint16_t kFlashStart = 0x800;
    static constexpr std::uint8_t kProgCmd = 12;
    // Load requests carry 8 data bytes, whatever packet size the device reports.
    static constexpr std::uint8_t kChunk = 8;
    static constexpr int kBlockTries = 3;
    static constexpr std::uint32_t kLoadPauseMs = 5;
    static constexpr std::uint32_t kProgramPauseMs = 10;
    // The file dialog's filter and default extension.
    static constexpr const char* kFilter = "Firmware (*.bin)|*.bin||";
    static constexpr const char* kExtension = "bin";

    explicit CPageUpdate(CArcus12App& app);
    ~CPageUpdate() override;

    // The sheet's wish: true in the update mode only. Stored until the page's window exists.
    void EnableControls(bool enable);

    void ReadEeprom();
    void WriteDefaults();
    // The commands.
    void OnLoad();
    void OnVerify();
    void OnMode(int id);
    void OnInput(int id);

    // The pauses the device needs; real time unless a test paces it on its own clock. Set while no
    // worker runs.
    void setPause(std::function<void(std::uint32_t ms)> pause) { m_pause = std::move(pause); }
    bool workerRunning() const { return m_busy.load(); }
    // Takes the GUI thread's messages until the worker has ended and its messages are in (tests).
    void waitForWorker();

    bool controlsEnabled() const;
    std::uint16_t defaults() const { return m_wDefaults; }
    std::uint32_t imageLength() const { return m_nImageLength; }
    fw::CListBox* listBox() { return &m_list; }
    cool::CCoolProgressCtrl* progressBar() { return &m_progress; }
    cool::CCoolButton* modeButton(int index) { return &m_modeButtons[std::size_t(index)]; }
    cool::CCoolButton* inputButton(int index) { return &m_inputButtons[std::size_t(index)]; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(platform::WParam wParam, platform::LParam lParam) override;

private:
    void applyEnabled();
    void startWorker(void (CPageUpdate::*work)());
    void workerEnded();
    // Empties the list box, appends a message, sets the progress position: from any thread.
    void resetList();
    void addString(const std::string& text);
    void setProgress(int position);

    // Worker side.
    void UpdateFirmware();
    void VerifyFlash();
    bool LoadBlock(std::uint8_t chunk, std::uint32_t position);
    bool programBlock(std::uint16_t address, std::uint32_t position);
    bool request(std::uint32_t code, const void* in, std::uint32_t inLength, void* out,
                 std::uint32_t outLength, std::uint32_t* returned = nullptr);
    void pause(std::uint32_t ms) const;

    CArcus12App& m_app;
    std::atomic<bool> m_bEnabled{false};
    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_stop{false};
    std::unique_ptr<fw::CWorkerThread> m_worker;
    std::function<void(std::uint32_t)> m_pause;

    std::array<std::uint8_t, kImageBytes> m_Image{};
    std::uint32_t m_nImageLength = 0;
    bool m_bFileLoaded = false;
    std::uint16_t m_nFlashStart = kFlashStart;
    std::uint8_t m_byProgCmd = kProgCmd;
    platform::Handle m_hDevice = platform::INVALID_HANDLE_VALUE;
    std::uint16_t m_wDefaults = 0;
    int m_lastProgress = -1;

    cool::CCoolButton m_load;
    cool::CCoolButton m_verify;
    cool::CCoolProgressCtrl m_progress;
    fw::CListBox m_list;
    std::array<cool::CCoolStatic, 4> m_groups;
    std::array<cool::CCoolButton, kModes> m_modeButtons;
    std::array<cool::CCoolButton, kInputs> m_inputButtons;
};

} // namespace cpl
