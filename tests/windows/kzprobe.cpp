// kzprobe: the kernel audio driver's devices as a program sees them on Windows, for the tests
// under Wine, speaking Win32 and SetupAPI directly: the interfaces of the driver's class and of
// the kernel-streaming audio class with their names, requests sent the way the driver library
// sends them (values in the output buffer) and the control panel's property requests, each answer
// printed on a line of its own.
//
//   kzprobe list                       "driver PATH" and "audio PATH\tNAME" lines
//   kzprobe info                       the DeviceInfo of the first device: "info MS RATE IN INBITS
//                                      OUT OUTBITS CONFIG"
//   kzprobe transfer MS                IOCTL_KZ_SET_TRANSFER_LENGTH, then info
//   kzprobe format RATE IN INBITS OUT OUTBITS CONFIG
//                                      IOCTL_KZ_SET_FORMAT, then info
//   kzprobe block                      on the stream file: "block out.0.C VALUE" for the first
//                                      output unit's channels
//   kzprobe get CODE INDEX             a property read on the audio interface: "value V"
//   kzprobe set CODE INDEX VALUE       a property write, then the read back: "value V"
//   kzprobe time N                     N set requests of the transfer length, then N property
//                                      writes: "set-request US" and "property-request US", the
//                                      mean time of one in microseconds
//   kzprobe stream SECONDS [--normal]  streams for that long with a worker that touches the shared
//                                      counters as often as it can, at time-critical priority as
//                                      the library's worker (--normal: at normal priority), then
//                                      "stream read R left F wrote W unplayed U elapsed E left L
//                                      pacing P": what it read, wrote and took of the counters
//                                      and what the area held after the stop
//
// Exit status 0 when every request succeeded; a failure prints "failed WHAT ERROR".

#include "platform/kzaudio/kzaudio.h"
#include "platform/kzaudio/kzring.h"

#include <windows.h>

#include <setupapi.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace kzaudio;

struct Interface {
    std::string path;
    std::string name;
};

const GUID* systemGuid(const platform::Guid& guid) {
    return reinterpret_cast<const GUID*>(&guid);
}

std::vector<Interface> interfaces(const platform::Guid& guid) {
    std::vector<Interface> found;
    HDEVINFO set =
        SetupDiGetClassDevsA(systemGuid(guid), nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE)
        return found;
    SP_DEVICE_INTERFACE_DATA data{};
    data.cbSize = sizeof data;
    for (DWORD i = 0; SetupDiEnumDeviceInterfaces(set, nullptr, systemGuid(guid), i, &data); ++i) {
        std::vector<char> storage(1024);
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(storage.data());
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
        SP_DEVINFO_DATA device{};
        device.cbSize = sizeof device;
        if (!SetupDiGetDeviceInterfaceDetailA(set, &data, detail, DWORD(storage.size()), nullptr, &device))
            continue;
        char name[256] = "";
        if (!SetupDiGetDeviceRegistryPropertyA(set, &device, SPDRP_FRIENDLYNAME, nullptr,
                                               reinterpret_cast<BYTE*>(name), sizeof name, nullptr))
            SetupDiGetDeviceRegistryPropertyA(set, &device, SPDRP_DEVICEDESC, nullptr,
                                              reinterpret_cast<BYTE*>(name), sizeof name, nullptr);
        found.push_back({detail->DevicePath, name});
    }
    SetupDiDestroyDeviceInfoList(set);
    return found;
}

int failed(const char* what) {
    std::printf("failed %s %lu\n", what, GetLastError());
    return 1;
}

HANDLE open(const std::string& path, DWORD share) {
    return CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The driver library's two handles on the first device of the driver's class.
struct Device {
    HANDLE control = INVALID_HANDLE_VALUE;
    HANDLE stream = INVALID_HANDLE_VALUE;
    std::string path;
    ~Device() {
        if (control != INVALID_HANDLE_VALUE)
            CloseHandle(control);
        if (stream != INVALID_HANDLE_VALUE)
            CloseHandle(stream);
    }
};

bool openDevice(Device& device) {
    auto found = interfaces(GUID_DEVINTERFACE_KZAUDIO);
    if (found.empty())
        return false;
    device.control = open(found.front().path, FILE_SHARE_READ | FILE_SHARE_WRITE);
    device.path = found.front().path;
    return device.control != INVALID_HANDLE_VALUE;
}

// The stream file, as the library opens it: the path followed by "\IO", and under Wine, which
// opens no name below a device, the name the stand-in gives it there (the Win32 backend's
// createFile tries the same).
bool openStream(Device& device) {
    device.stream = open(device.path + "\\IO", FILE_SHARE_READ | FILE_SHARE_WRITE);
    if (device.stream == INVALID_HANDLE_VALUE)
        device.stream = open(device.path + "#IO", FILE_SHARE_READ | FILE_SHARE_WRITE);
    return device.stream != INVALID_HANDLE_VALUE;
}

// A value sent as the library sends it: in the output buffer, with an empty input buffer.
bool send(HANDLE file, DWORD code, void* value, DWORD size) {
    DWORD returned = 0;
    return DeviceIoControl(file, code, nullptr, 0, value, size, &returned, nullptr);
}

int info(Device& device) {
    DeviceInfo i{};
    DWORD returned = 0;
    if (!DeviceIoControl(device.control, IOCTL_KZ_GET_INFO, nullptr, 0, &i, sizeof i, &returned, nullptr) ||
        returned != sizeof i)
        return failed("info");
    std::printf("info %u %u %u %u %u %u %u\n", unsigned(i.transferLengthMs), unsigned(i.sampleRate),
                unsigned(i.inputChannels), unsigned(i.inputBitDepth), unsigned(i.outputChannels),
                unsigned(i.outputBitDepth), unsigned(i.configurationIndex));
    return 0;
}

// The control panel's handle: the audio interface whose name holds "ARCUS 12 U".
HANDLE openPanelDevice() {
    for (const Interface& audio : interfaces(KSCATEGORY_AUDIO))
        if (audio.name.find("ARCUS 12 U") != std::string::npos)
            return open(audio.path, FILE_SHARE_WRITE);
    return INVALID_HANDLE_VALUE;
}

bool property(HANDLE file, DWORD code, bool set, DWORD index, DWORD* value) {
    CplPropertyRequest request{};
    request.set = set ? 1 : 0;
    request.index = index;
    request.value = *value;
    DWORD returned = 0;
    bool done =
        DeviceIoControl(file, code, &request, sizeof request, &request, sizeof request, &returned, nullptr);
    *value = request.value;
    return done;
}

DWORD number(const char* text) {
    return DWORD(std::strtoul(text, nullptr, 0));
}

int propertyCommand(bool set, int argc, char** argv) {
    if (argc < (set ? 5 : 4))
        return failed("arguments");
    HANDLE file = openPanelDevice();
    if (file == INVALID_HANDLE_VALUE)
        return failed("open");
    DWORD code = number(argv[2]), index = number(argv[3]);
    DWORD value = set ? number(argv[4]) : 0;
    bool done =
        (!set || property(file, code, true, index, &value)) && property(file, code, false, index, &value);
    CloseHandle(file);
    if (!done)
        return failed(set ? "set" : "get");
    std::printf("value %lu\n", value);
    return 0;
}

int block(Device& device) {
    if (!openStream(device))
        return failed("open-stream");
    auto* b = new HardwareBlock{};
    bool done = send(device.stream, IOCTL_KZ_GET_HARDWARE_BLOCK, b, sizeof *b);
    if (done)
        for (int c = 0; c < 2; ++c)
            std::printf("block out.0.%d %d\n", c, int(b->output.units[0].channel[c].value));
    delete b;
    return done ? 0 : failed("block");
}

double microseconds(std::chrono::steady_clock::duration d, int n) {
    return std::chrono::duration<double, std::micro>(d).count() / n;
}

int timeRequests(Device& device, int n) {
    HANDLE panel = openPanelDevice();
    if (panel == INVALID_HANDLE_VALUE)
        return failed("open");
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
        DWORD ms = 5 + i % 2;
        if (!send(device.control, IOCTL_KZ_SET_TRANSFER_LENGTH, &ms, sizeof ms))
            return failed("transfer");
    }
    auto middle = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
        DWORD value = DWORD(i % 64);
        if (!property(panel, IOCTL_CPL_OUTPUT_VOLUME, true, 0, &value))
            return failed("property");
    }
    auto end = std::chrono::steady_clock::now();
    CloseHandle(panel);
    std::printf("set-request %.0f\nproperty-request %.0f\n", microseconds(middle - start, n),
                microseconds(end - middle, n));
    return 0;
}

// The worker of `kzprobe stream`: every change it makes to a counter is one atomic instruction
// or a compare-and-swap, as the library's are, and it makes small ones without a pause, so that
// any change the driver makes to a counter without holding it still would meet one of them.
struct StreamProbe {
    StreamExchangeArea* area = nullptr;
    HANDLE event = nullptr;
    bool timeCritical = true;
    std::atomic<bool> run{true};
    unsigned long long read = 0, written = 0;
    long long elapsed = 0;
};

DWORD WINAPI streamWorker(void* context) {
    auto& probe = *static_cast<StreamProbe*>(context);
    if (probe.timeCritical)
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    StreamExchangeArea& area = *probe.area;
    uint8_t piece[60] = {};
    while (probe.run.load()) {
        probe.elapsed += area.elapsedMs.exchange(0);
        for (uint32_t n = sizeof piece; n == sizeof piece;) {
            n = ringRead(area.input, piece, sizeof piece);
            probe.read += n;
        }
        while (area.output.fill.load() < 16384) {
            ringWrite(area.output, piece, sizeof piece);
            area.pacing.fetch_sub(int32_t(sizeof piece));
            probe.written += sizeof piece;
        }
    }
    return 0;
}

bool streaming(Device& device, StreamExchangeArea* area) {
    StreamingCommand command{uint8_t(area ? 1 : 0), {}, uint32_t(reinterpret_cast<uintptr_t>(area))};
    return send(device.stream, IOCTL_KZ_SET_STREAMING, &command, sizeof command);
}

int streamCommand(Device& device, double seconds, bool timeCritical) {
    if (!openStream(device))
        return failed("open-stream");
    StreamProbe probe;
    probe.area = new StreamExchangeArea;
    probe.event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    probe.timeCritical = timeCritical;
    resetArea(*probe.area, uint32_t(reinterpret_cast<uintptr_t>(probe.event)), 1000);
    if (!streaming(device, probe.area))
        return failed("start");
    HANDLE worker = CreateThread(nullptr, 0, &streamWorker, &probe, 0, nullptr);
    Sleep(DWORD(seconds * 1000));
    probe.run.store(false);
    WaitForSingleObject(worker, INFINITE);
    CloseHandle(worker);
    if (!streaming(device, nullptr))
        return failed("stop");
    StreamExchangeArea& a = *probe.area;
    std::printf("stream read %llu left %u wrote %llu unplayed %u elapsed %lld left %u pacing %d\n",
                probe.read, unsigned(a.input.fill.load()), probe.written, unsigned(a.output.fill.load()),
                probe.elapsed, unsigned(a.elapsedMs.load()), int(a.pacing.load()));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "list") {
        for (const Interface& i : interfaces(GUID_DEVINTERFACE_KZAUDIO))
            std::printf("driver %s\n", i.path.c_str());
        for (const Interface& i : interfaces(KSCATEGORY_AUDIO))
            std::printf("audio %s\t%s\n", i.path.c_str(), i.name.c_str());
        return 0;
    }
    if (command == "get" || command == "set")
        return propertyCommand(command == "set", argc, argv);
    Device device;
    if (!openDevice(device))
        return failed("open");
    if (command == "info")
        return info(device);
    if (command == "transfer" && argc == 3) {
        DWORD ms = number(argv[2]);
        return send(device.control, IOCTL_KZ_SET_TRANSFER_LENGTH, &ms, sizeof ms) ? info(device)
                                                                                  : failed("transfer");
    }
    if (command == "format" && argc == 8) {
        DeviceFormat f{number(argv[2]), number(argv[3]), number(argv[4]),
                       number(argv[5]), number(argv[6]), number(argv[7])};
        return send(device.control, IOCTL_KZ_SET_FORMAT, &f, sizeof f) ? info(device) : failed("format");
    }
    if (command == "block")
        return block(device);
    if (command == "time" && argc == 3)
        return timeRequests(device, int(number(argv[2])));
    if (command == "stream" && (argc == 3 || (argc == 4 && std::string(argv[3]) == "--normal")))
        return streamCommand(device, std::atof(argv[2]), argc == 3);
    std::fputs(
        "usage: kzprobe list|info|transfer MS|format ...|block|get CODE INDEX|set CODE INDEX VALUE|time N|"
        "stream S [--normal]\n",
        stderr);
    return 2;
}
