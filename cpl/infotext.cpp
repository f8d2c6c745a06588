/*
 * Collects version and status facts about the program, its drivers, the device and the system, and
 * lays them out as one page of text. gatherInfo does the reading, through the device link, the
 * files' version data and the registry, and hands raw values to small functions that turn each
 * into a line; infoText then sets the lines into a fixed template. A source that cannot be read
 * yields a substitute or empty text, so one failure does not stop the rest.
 */
#include "cpl/infotext.h"

#include "platform/com/module.h"
#include "platform/files/files.h"
#include "platform/machine/version.h"
#include "platform/nls/codepage.h"
#include "platform/registry/registry.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace cpl {

namespace {

namespace reg = platform::registry;

const std::string kTitle = "Arcus 12 USB";
const std::string kVersion = "Version";
const std::string kProgramFile = "ARCUS12CPL.EXE";

// The size of each text field the page fills; a text that would not fit is left empty.
constexpr std::size_t kField = 260;

std::string format(const char* pattern, ...) {
    char buffer[kField];
    va_list args;
    va_start(args, pattern);
    int n = std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    // vsnprintf returns the length the whole text needs, so 259 characters are kept, while 260
    // give an empty string and not a cut one.
    return n < 0 || std::size_t(n) >= sizeof buffer ? std::string() : std::string(buffer, std::size_t(n));
}

// A text value of at most kField bytes with its terminator; nothing when absent or too long.
std::optional<std::string> registryText(reg::Key root, const char* path, const char* name) {
    reg::Key key = nullptr;
    if (reg::openKey(root, path, &key) != reg::kSuccess)
        return std::nullopt;
    char text[kField] = {};
    std::uint32_t size = sizeof text;
    // The size goes in as the room in the buffer and comes back as the bytes stored.
    reg::Status status = reg::queryValue(key, name, nullptr, text, &size);
    reg::closeKey(key);
    if (status != reg::kSuccess)
        return std::nullopt;
    // A registry text may be stored without its terminator, so the search for the end stops at the
    // stored size.
    return std::string(text, strnlen(text, std::min<std::size_t>(size, sizeof text)));
}

std::optional<kzaudio::FirmwareVersionBlock> readFirmware(DeviceLink& link) {
    kzaudio::FirmwareVersionBlock block{};
    if (!link.DeviceRequest(kzaudio::IOCTL_CPL_FIRMWARE_VERSION, nullptr, 0, &block, sizeof block))
        return std::nullopt;
    return block;
}

// A null module means the running program's own file.
std::string ownVersion() {
    auto version = platform::getFileVersion(platform::getModuleFileName(nullptr));
    return version ? fileVersionText(*version) : "unknown";
}

std::string driverFileLine(const char* fileName) {
    std::string path = format("%s\\system32\\drivers\\%s", platform::getWindowsDirectory().c_str(), fileName);
    // A path too long for format comes back empty and is reported like a missing file, without a
    // lookup.
    return driverLine(fileName, path.empty() ? std::nullopt : platform::getFileVersion(path));
}

} // namespace

std::string infoText(const InfoTexts& t) {
    static const char kTemplate[] =
        "\n            %s\n\n            CntrlPanel: \t%s %s\t(%s)\n            Driver:     \t%s %s\n"
        "            Asio:       \t%s %s\n            Firmware:   \t%s %s\n\n            System "
        "Information\n\n"
        "            Windows:    \t%s\n            DirectX:    \t%s %s\n            Wave "
        "Mapper:\t%s\t(Playback)\n"
        "            Wave Mapper:\t%s\t(Record)\n\n%s";
    // One entry for each %s of the template, in the same order; a line added to the template needs
    // its entry at the matching place here, which is why kVersion appears several times.
    const std::string* const fill[16] = {&kTitle,       &kVersion,          &t.controlPanelVersion,
                                         &kProgramFile, &kVersion,          &t.kernelDriverLine,
                                         &kVersion,     &t.audioDriverLine, &kVersion,
                                         &t.firmware,   &t.windows,         &kVersion,
                                         &t.directX,    &t.playback,        &t.record,
                                         &t.status};
    std::string text;
    std::size_t next = 0;
    for (const char* at = kTemplate; *at; ++at) {
        // Filled by hand and not through format, so the page may exceed kField. Inserted texts are
        // not scanned again: a percent sign inside a value is printed as it is.
        if (at[0] == '%' && at[1] == 's' && next < std::size(fill)) {
            text += *fill[next++];
            ++at;
        } else {
            text += *at;
        }
    }
    return text;
}

std::string firmwareText(const std::optional<kzaudio::FirmwareVersionBlock>& block) {
    if (!block)
        return "-> Not detected or Mac";
    // The text may fill its whole array with no zero at the end, so the array's size bounds the
    // search too.
    std::size_t length = 0;
    while (length < std::size(block->text) && block->text[length] != 0)
        ++length;
    // As "%ls" writes it: in the system's code page.
    std::u16string_view wide(block->text, length);
    // If the conversion fails, the text part is empty and the version number is still shown.
    std::string text = platform::toAnsiCodePage(wide, kField).value_or(std::string());
    // The high part and the low byte are printed in hexadecimal: 0x0123 becomes "/1.23" and 0x010A
    // becomes "/1.0a".
    return text + format("/%x.%02x", block->version >> 8, block->version & 0xFF);
}

const char* statusMessage(DeviceState state) {
    switch (state) {
    case DeviceState::DriverNotLoaded:
        return "Problem: ARCUS 12 USB driver has not been loaded!\nSolution: check driver installation\n"
               "and/or update ARCUS 12 USB firmware (see manual)";
    case DeviceState::Ready:
        return "Device ready !\nIn order to change the hardware mode, please close this control-panel\n"
               "and all audio/MIDI applications using the ARCUS 12 USB drivers.";
    default:
        return "No device connected !";
    }
}

std::string fileVersionText(const platform::FileVersion& v) {
    return format("%d.%02d.%02d.%02d", v[0], v[1], v[2], v[3]);
}

std::string driverLine(const std::string& fileName, const std::optional<platform::FileVersion>& version) {
    if (!version)
        return format("unknown. (%s not found.)", fileName.c_str());
    return format("%s\t(%s)", fileVersionText(*version).c_str(), fileName.c_str());
}

std::string windowsText(const platform::OsVersion& os) {
    const char* sp = os.servicePack.c_str();
    int major = int(os.major), minor = int(os.minor), build = int(os.build);
    // Platform 1 is the Windows 95 family, told apart by the minor version: 0 is 95, 10 is 98 and
    // 90 is ME.
    if (os.platformId == 1) {
        const char* pattern = os.minor > 10  ? "Windows ME%s (%d.%d.%d)"
                              : os.minor > 0 ? "Windows 98%s (%d.%d.%d) "
                                             : "Windows 95%s (%d.%d.%d) ";
        // On this family the high word of the build number repeats the version, so only the low
        // word is shown: 0x040A07CE gives 1998.
        return format(pattern, sp, major, minor, build & 0xFFFF);
    }
    if (os.platformId != 2)
        return {};
    if (os.major == 4)
        return format("Windows NT %d.%d.%d %s", 4, minor, build, sp);
    // Must stand before the plain test for 5 below, which is then reached only with minor version
    // 0 and can print that 0 as a constant.
    if (os.major == 5 && os.minor >= 1)
        return format("Windows XP%s (%d.%d Build %d)", sp, 5, minor, build);
    if (os.major == 5)
        return format("Windows 2000 %s (%d.%d Build %d)", sp, 5, 0, build);
    return {};
}

std::string directXText(const std::optional<std::string>& stored) {
    int a = 0, b = 0, c = 0, d = 0;
    if (!stored || std::sscanf(stored->c_str(), "%d.%d.%d.%d", &a, &b, &c, &d) != 4)
        return {};
    return format("%d.%d  (%d.%02d.%02d.%02d)", b, c, a, b, c, d);
}

// Opens nothing itself: the link should already be open, since on a closed handle the firmware
// request fails and the status is whatever state the link last recorded.
InfoTexts gatherInfo(DeviceLink& link) {
    InfoTexts t;
    t.firmware = firmwareText(readFirmware(link));
    t.status = statusMessage(link.deviceState());
    t.controlPanelVersion = ownVersion();
    t.kernelDriverLine = driverFileLine("ARCUS12M.SYS");
    t.audioDriverLine = driverFileLine("ARCUS12U.SYS");
    platform::OsVersion os;
    if (platform::getVersionEx(&os))
        t.windows = windowsText(os);
    t.directX = directXText(registryText(reg::HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\DirectX", "Version"));
    const char* mapper = "Software\\Microsoft\\Multimedia\\Sound Mapper";
    auto playback = registryText(reg::HKEY_CURRENT_USER, mapper, "Playback");
    auto record = registryText(reg::HKEY_CURRENT_USER, mapper, "Record");
    // The two names are shown only as a pair; if either value is absent, both lines say "Unknown".
    t.playback = playback && record ? *playback : "Unknown";
    t.record = playback && record ? *record : "Unknown";
    return t;
}

} // namespace cpl
