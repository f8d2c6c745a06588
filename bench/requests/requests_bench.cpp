// The cost of one set request, for comparison with the same requests under Wine (kzprobe's time
// command in the Windows tests). Two requests, one per iteration, through deviceIoControl to the
// simulated kernel audio driver, in a machine of the benchmark's own with the interface attached
// in its ASIO mode:
//   transferLength  the driver library's IOCTL_KZ_SET_TRANSFER_LENGTH on the interface's control
//                   file, a DWORD of 5 or 6 ms in the output buffer and nothing in the input, as
//                   the library sends it;
//   outputVolume    the control panel's 16-byte property write IOCTL_CPL_OUTPUT_VOLUME on the
//                   audio interface the panel opens, the request in both buffers. The device
//                   keeps its properties, so each write also carries its state through to the
//                   machine, as it does for the panel.
// The files are opened as the deliverables open them: the control file with the library's access
// and sharing, the panel's file by the panel's own device link.

#include "cpl/devicelink.h"
#include "platform/devices/deviceio.h"
#include "platform/kzaudio/kzaudio.h"
#include "platform/machine/machine.h"
#include "sim/world/world_store.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace platform;

// A machine of its own, in a temporary folder, with the interface attached in its ASIO mode and
// both files open; removed at exit. Built on the benchmark's thread, before the first iteration.
class BenchMachine {
public:
    BenchMachine() {
        std::string pattern = (std::filesystem::temp_directory_path() / "arcus12-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            fail("cannot make a temporary folder");
        m_folder = pattern;
        auto machine = Machine::create(m_folder, {}, false);
        if (machine.isError())
            fail(machine.error().message());
        Machine::setCurrent(machine.releaseValue());
        if (auto attached = sim::world::attach(*Machine::current(), "arcus12", 5); attached.isError())
            fail(attached.error().message());
        openControlFile();
        if (m_panel.OpenDevice() != cpl::DeviceState::Ready)
            fail("the control panel's link found no interface");
    }
    ~BenchMachine() {
        m_panel.CloseDevice();
        if (m_control != INVALID_HANDLE_VALUE)
            closeHandle(m_control);
        Machine::setCurrent(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }

    Handle control() const { return m_control; }
    Handle panel() const { return m_panel.deviceHandle(); }

private:
    [[noreturn]] static void fail(const std::string& why) {
        std::fprintf(stderr, "bench_requests: %s\n", why.c_str());
        std::exit(1);
    }

    void openControlFile() {
        auto found = m_panel.EnumerateInterfaces(kzaudio::GUID_DEVINTERFACE_KZAUDIO);
        if (found.empty())
            fail("the kernel audio driver offers no interface");
        m_control = createFile(found.front().path, GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, 0);
        if (m_control == INVALID_HANDLE_VALUE)
            fail("the control file does not open");
    }

    std::filesystem::path m_folder;
    Handle m_control = INVALID_HANDLE_VALUE;
    cpl::DeviceLink m_panel;
};

BenchMachine& benchMachine() {
    static BenchMachine machine;
    return machine;
}

// What the device holds after the timed requests, read back so that a request the driver ignored
// shows as an error rather than as a fast figure.
std::uint32_t transferLengthHeld(Handle control) {
    kzaudio::DeviceInfo info{};
    std::uint32_t returned = 0;
    deviceIoControl(control, kzaudio::IOCTL_KZ_GET_INFO, nullptr, 0, &info, sizeof info, &returned, nullptr);
    return info.transferLengthMs;
}

std::uint32_t outputVolumeHeld(Handle panel) {
    kzaudio::CplPropertyRequest request{};
    std::uint32_t returned = 0;
    request.value = ~0u;
    deviceIoControl(panel, kzaudio::IOCTL_CPL_OUTPUT_VOLUME, &request, sizeof request, &request,
                    sizeof request, &returned, nullptr);
    return request.value;
}

void transferLength(benchmark::State& state) {
    Handle control = benchMachine().control();
    std::uint32_t round = 0, ms = 0;
    for (auto _ : state) {
        ms = 5 + round++ % 2;
        std::uint32_t returned = 0;
        if (!deviceIoControl(control, kzaudio::IOCTL_KZ_SET_TRANSFER_LENGTH, nullptr, 0, &ms, sizeof ms,
                             &returned, nullptr)) {
            state.SkipWithError("the set request failed");
            return;
        }
    }
    if (transferLengthHeld(control) != ms)
        state.SkipWithError("the device does not hold the transfer length sent");
}
BENCHMARK(transferLength)->Unit(benchmark::kMicrosecond);

void outputVolume(benchmark::State& state) {
    Handle panel = benchMachine().panel();
    std::uint32_t round = 0, volume = 0;
    for (auto _ : state) {
        kzaudio::CplPropertyRequest request{};
        request.set = 1;
        request.value = volume = round++ % 64;
        std::uint32_t returned = 0;
        if (!deviceIoControl(panel, kzaudio::IOCTL_CPL_OUTPUT_VOLUME, &request, sizeof request, &request,
                             sizeof request, &returned, nullptr)) {
            state.SkipWithError("the property request failed");
            return;
        }
        benchmark::DoNotOptimize(request);
    }
    if (outputVolumeHeld(panel) != volume)
        state.SkipWithError("the device does not hold the volume sent");
}
BENCHMARK(outputVolume)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
