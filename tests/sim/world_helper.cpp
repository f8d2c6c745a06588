// A second program for the world tests: works in a machine as the control panel would, through
// the platform only, and reads or writes one output volume of the first device it finds.
//
//   sim_world_helper --machine DIR CHANNEL [VALUE]
// prints the channel's volume (after writing VALUE when given); exit 1 when no device is found,
// 2 when a request fails.

#include "platform/devices/deviceio.h"
#include "platform/devices/setupapi.h"
#include "platform/kernel/handle.h"
#include "platform/kzaudio/kzaudio.h"
#include "platform/machine/machine.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace platform;

namespace {

std::string firstDevicePath() {
    const Guid& cls = kzaudio::GUID_DEVINTERFACE_KZAUDIO;
    HDEVINFO set = setupDiGetClassDevs(&cls, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE)
        return {};
    std::string path;
    SpDeviceInterfaceData data{sizeof data, {}, 0, 0};
    if (setupDiEnumDeviceInterfaces(set, &cls, 0, &data)) {
        std::vector<char> bytes(512);
        auto* detail = reinterpret_cast<SpDeviceInterfaceDetailData*>(bytes.data());
        detail->cbSize = 5;
        if (setupDiGetDeviceInterfaceDetail(set, &data, detail, 512, nullptr, nullptr))
            path = detail->devicePath;
    }
    setupDiDestroyDeviceInfoList(set);
    return path;
}

bool volumeRequest(Handle device, uint32_t channel, bool set, uint32_t& value) {
    kzaudio::CplPropertyRequest r{uint8_t(set ? 1 : 0), {}, channel, value};
    uint32_t returned = 0;
    if (!deviceIoControl(device, kzaudio::IOCTL_CPL_OUTPUT_VOLUME, &r, sizeof r, &r, sizeof r, &returned,
                         nullptr))
        return false;
    value = r.value;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Machine::boot(argc, argv);
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: sim_world_helper --machine DIR CHANNEL [VALUE]\n");
        return 2;
    }
    uint32_t channel = uint32_t(std::atoi(argv[1]));
    std::string path = firstDevicePath();
    Handle device = path.empty()
                        ? INVALID_HANDLE_VALUE
                        : createFile(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, OPEN_EXISTING, 0);
    if (device == INVALID_HANDLE_VALUE)
        return 1;
    uint32_t value = argc == 3 ? uint32_t(std::atoi(argv[2])) : 0;
    bool ok = (argc < 3 || volumeRequest(device, channel, true, value)) &&
              volumeRequest(device, channel, false, value);
    closeHandle(device);
    if (!ok)
        return 2;
    std::printf("%u\n", value);
    return 0;
}
