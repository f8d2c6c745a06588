#pragma once

// The information page's text: the versions of the control panel, the two kernel driver files and
// the interface's firmware, the computer's Windows, DirectX and sound mapper devices, and a status
// message that explains the device state, filled into one template. Each part has its own fallback;
// none stops the others.
//
// Threads: the main thread (gatherInfo sends a request on the device handle).

#include "cpl/devicelink.h"
#include "platform/kzaudio/kzaudio.h"
#include "platform/machine/machine.h"
#include "platform/version/fileversion.h"

#include <optional>
#include <string>

namespace cpl {

struct InfoTexts {
    std::string controlPanelVersion;
    std::string kernelDriverLine; // ARCUS12M.SYS
    std::string audioDriverLine;  // ARCUS12U.SYS
    std::string firmware;
    std::string windows;
    std::string directX;
    std::string playback;
    std::string record;
    std::string status;
};

// Lines as the rich edit control counts them: the title, "System Information" and the status
// message, which starts here.
constexpr int kTitleLine = 1;
constexpr int kSystemInformationLine = 8;
constexpr int kStatusLine = 15;

std::string infoText(const InfoTexts& texts);

// "%ls/%x.%02x": the block's text (cut at the end of its field when it has no terminator), major
// and minor in lower-case hexadecimal; "-> Not detected or Mac" without a block.
std::string firmwareText(const std::optional<kzaudio::FirmwareVersionBlock>& block);
const char* statusMessage(DeviceState state);
// "1.04.00.02"
std::string fileVersionText(const platform::FileVersion& version);
// "VERSION\t(NAME)", or "unknown. (NAME not found.)" when the file has no version.
std::string driverLine(const std::string& fileName, const std::optional<platform::FileVersion>& version);
// The Windows release with its service pack and build, as each family writes it; empty for
// releases the control panel does not know.
std::string windowsText(const platform::OsVersion& os);
// "9.0  (4.09.00.904)" from the stored "4.09.00.0904"; empty when missing or not four numbers.
std::string directXText(const std::optional<std::string>& stored);

// Everything above, asked of the device, the files of the machine and its registry.
InfoTexts gatherInfo(DeviceLink& link);

} // namespace cpl
