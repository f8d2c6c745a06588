// asiohost panel: the driver's settings panel opened as a host opens it, on the main thread with
// the host's window as owner, while the host holds buffers and callbacks; a script can play into
// it. Afterwards the ASIOError of controlPanel, and with --json the state the panel left behind.

#include "platform/devices/deviceio.h"
#include "platform/devices/setupapi.h"
#include "platform/kernel/handle.h"
#include "platform/kernel/processpriority.h"
#include "platform/kzaudio/kzaudio.h"
#include "platform/registry/registry.h"
#include "platform/script/windowscript.h"
#include "tools/asiohost/commands.h"
#include "tools/asiohost/hostcallbacks.h"
#include "tools/asiohost/hostdriver.h"
#include "tools/asiohost/jsonoutput.h"
#include "tools/asiohost/panelstate.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace asiohost {

namespace {

constexpr const char* kPanelUsage = "usage: asiohost panel [--driver NAME] [--script FILE] [--json]";
constexpr const char* kSettingsKey = "SOFTWARE\\ASIO\\Arcus 12 USB ASIO\\Settings";
constexpr int32_t kMaxHostChannels = 64;
// Paths of the kernel driver's devices are short; a larger figure is not a path.
constexpr uint32_t kMaxDetailSize = 4096;
constexpr const char* kPriorityNames[] = {"Idle", "BelowNormal", "Normal", "AboveNormal", "High", "Realtime"};

struct PanelOptions {
    std::string driver;
    std::string script;
    bool json = false;
};

// The setting's number, or null when it is absent or not a number.
Json storedSetting(const char* name) {
    using namespace platform::registry;
    Key key = nullptr;
    if (openKey(HKEY_LOCAL_MACHINE, kSettingsKey, &key) != kSuccess)
        return nullptr;
    uint32_t value = 0;
    ValueType type{};
    uint32_t size = sizeof value;
    bool read = queryValue(key, name, &type, &value, &size) == kSuccess && type == ValueType::Dword;
    closeKey(key);
    return read ? Json(value) : Json(nullptr);
}

struct KernelInterface {
    uint32_t instance = 0;
    std::string path;
};

// The present interfaces of the kernel audio driver, found as a host finds them on Windows.
std::vector<KernelInterface> kernelAudioInterfaces() {
    std::vector<KernelInterface> found;
    platform::HDEVINFO set = platform::setupDiGetClassDevs(
        &kzaudio::GUID_DEVINTERFACE_KZAUDIO, platform::DIGCF_PRESENT | platform::DIGCF_DEVICEINTERFACE);
    if (set == platform::INVALID_HANDLE_VALUE)
        return found;
    platform::SpDeviceInterfaceData data{};
    data.cbSize = sizeof data;
    for (uint32_t index = 0;
         platform::setupDiEnumDeviceInterfaces(set, &kzaudio::GUID_DEVINTERFACE_KZAUDIO, index, &data);
         ++index) {
        uint32_t required = 0;
        platform::setupDiGetDeviceInterfaceDetail(set, &data, nullptr, 0, &required, nullptr);
        if (required < sizeof(platform::SpDeviceInterfaceDetailData) || required > kMaxDetailSize)
            continue;
        std::vector<char> storage(required + 1, '\0');
        auto* detail = reinterpret_cast<platform::SpDeviceInterfaceDetailData*>(storage.data());
        detail->cbSize = sizeof(platform::SpDeviceInterfaceDetailData);
        platform::SpDevinfoData device{};
        device.cbSize = sizeof device;
        if (platform::setupDiGetDeviceInterfaceDetail(set, &data, detail, required, nullptr, &device))
            found.push_back({device.devInst, detail->devicePath});
    }
    platform::setupDiDestroyDeviceInfoList(set);
    return found;
}

// Every present device of the kernel audio driver with the format it runs now and its hardware
// block's values.
Json deviceFormats() {
    Json formats = Json::array();
    for (const KernelInterface& interface : kernelAudioInterfaces()) {
        platform::Handle file = platform::createFile(
            interface.path, platform::GENERIC_READ, platform::FILE_SHARE_READ | platform::FILE_SHARE_WRITE,
            platform::OPEN_EXISTING, platform::FILE_ATTRIBUTE_NORMAL);
        if (file == platform::INVALID_HANDLE_VALUE)
            continue;
        kzaudio::DeviceInfo info{};
        uint32_t returned = 0;
        bool read = platform::deviceIoControl(file, kzaudio::IOCTL_KZ_GET_INFO, nullptr, 0, &info,
                                              sizeof info, &returned, nullptr) &&
                    returned == sizeof info;
        platform::closeHandle(file);
        if (read)
            formats.push_back({{"instance", interface.instance},
                               {"sampleRate", info.sampleRate},
                               {"inputs", info.inputChannels},
                               {"inputBits", info.inputBitDepth},
                               {"outputs", info.outputChannels},
                               {"outputBits", info.outputBitDepth},
                               {"configuration", info.configurationIndex},
                               {"hardwareBlock", hardwareBlockJson(interface.path)}});
    }
    return formats;
}

// Buffers for every channel the driver reports, with the host's callbacks: what a host that is
// ready to stream holds when the user opens the panel, and how the driver reaches it for a reset.
std::vector<ASIOBufferInfo> createBuffers(IASIO& asio) {
    int32_t inputs = 0, outputs = 0, minimum = 0, maximum = 0, preferred = 0, granularity = 0;
    asio.getChannels(&inputs, &outputs);
    asio.getBufferSize(&minimum, &maximum, &preferred, &granularity);
    std::vector<ASIOBufferInfo> infos;
    for (ASIOBool isInput : {ASIOTrue, ASIOFalse})
        for (int32_t k = 0; k < std::clamp(isInput ? inputs : outputs, 0, kMaxHostChannels); ++k)
            infos.push_back(ASIOBufferInfo{isInput, k, {nullptr, nullptr}});
    if (asio.createBuffers(infos.data(), int32_t(infos.size()), preferred, hostCallbacks(&asio, false)) !=
        ASE_OK)
        infos.clear();
    return infos;
}

bool parse(const Args& args, PanelOptions& options) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--json")
            options.json = true;
        else if (args[i] == "--driver" && i + 1 < args.size())
            options.driver = args[++i];
        else if (args[i] == "--script" && i + 1 < args.size())
            options.script = args[++i];
        else
            return false;
    }
    return true;
}

} // namespace

int runPanel(const Args& args) {
    PanelOptions options;
    if (!parse(args, options))
        return fail(kUsage, kPanelUsage);
    std::vector<platform::script::ScriptStep> steps;
    std::string error;
    if (!options.script.empty() && !platform::script::readScriptFile(options.script, steps, error))
        return fail(kUsage, error);
    auto driver = HostDriver::open(options.driver);
    if (driver.isError())
        return fail(kNoDriver, driver.error().message());
    IASIO& asio = driver.value()->asio();
    std::vector<ASIOBufferInfo> buffers = createBuffers(asio);

    WindowScriptPlayer player(std::move(steps), "asiohost", stderr);
    player.start();
    ASIOError result = asio.controlPanel();
    if (!buffers.empty())
        asio.disposeBuffers();
    hostCallbacks(nullptr, false);

    if (!options.json) {
        std::printf("controlPanel: %d\n", result);
        return player.failed() ? kNoDriver : kDone;
    }
    Json state = {{"controlPanel", result},
                  {"Resolution", storedSetting("Resolution")},
                  {"PerformanceMode", storedSetting("PerformanceMode")},
                  {"SwapLSBMSB", storedSetting("SwapLSBMSB")},
                  {"UseDithering", storedSetting("UseDithering")},
                  {"priorityClass", kPriorityNames[int(platform::getPriorityClass())]},
                  {"devices", deviceFormats()},
                  {"mixerPresets", mixerPresetsJson(kSettingsKey)},
                  {"resetRequests", hostEvents().resetRequests.load()}};
    writeJson(state);
    return player.failed() ? kNoDriver : kDone;
}

} // namespace asiohost
