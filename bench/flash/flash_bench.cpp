// One device-control request of a program to the flash-update driver, end to end: deviceIoControl,
// the I/O manager's request, the driver, the request block down to the simulated bus, the
// interface's firmware, and back. The driver is installed in a scratch machine and loaded from its
// service entry, as a program meets it.

#include "platform/devices/deviceio.h"
#include "platform/kbx3/kbx3.h"
#include "platform/machine/machine.h"
#include "platform/services/services.h"
#include "sim/kernel/audio_driver.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace platform;

struct Installed {
    std::filesystem::path folder;
    Handle device = INVALID_HANDLE_VALUE;

    Installed() {
        std::string pattern = (std::filesystem::temp_directory_path() / "arcus12-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        auto machine = Machine::create(folder, OsVersion{}, false);
        if (machine.isError())
            std::abort();
        Machine::setCurrent(machine.releaseValue());
        std::filesystem::copy_file(ARCUS_FLASH_MODULE, Machine::current()->driveC() / "WINDOWS" / "SYSTEM32" /
                                                           "DRIVERS" / "kbx3up.sys");
        if (createKernelDriverService("kbx3up", "system32\\drivers\\kbx3up.sys").isError() ||
            sim::plugDevice("arcus12", 6).isError())
            std::abort();
        device = createFile("\\\\.\\KBX3Update", GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING, 0);
        if (device == INVALID_HANDLE_VALUE)
            std::abort();
    }
};

Installed& installed() {
    static Installed* instance = [] {
        auto* made = new Installed; // kept to the end: the process leaves its machine as it exits
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(installed().folder, ec);
        });
        return made;
    }();
    return *instance;
}

void BM_ReadEepromWord(benchmark::State& state) {
    Handle device = installed().device;
    kbx3::EepromWordRequest request{1, 0};
    std::uint8_t out[2];
    std::uint32_t returned = 0;
    for (auto _ : state) {
        if (!deviceIoControl(device, kbx3::IOCTL_KBX3_READ_EEPROM_WORD, &request, sizeof request, out,
                             sizeof out, &returned, nullptr))
            state.SkipWithError("the request failed");
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_ReadEepromWord);

void BM_ReadFlash128(benchmark::State& state) {
    Handle device = installed().device;
    kbx3::FlashRequest request{
        kbx3::kRequestTypeIn, kbx3::kReadRequest, 0x800, kbx3::kFlashGuardWord, 128, {12}};
    std::uint8_t out[128];
    std::uint32_t returned = 0;
    for (auto _ : state) {
        if (!deviceIoControl(device, kbx3::IOCTL_KBX3_READ_FLASH, &request, sizeof request, out, sizeof out,
                             &returned, nullptr))
            state.SkipWithError("the request failed");
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 128);
}
BENCHMARK(BM_ReadFlash128);

void BM_DeviceDescriptor(benchmark::State& state) {
    Handle device = installed().device;
    std::uint8_t out[18];
    std::uint32_t returned = 0;
    for (auto _ : state) {
        if (!deviceIoControl(device, kbx3::IOCTL_KBX3_GET_DEVICE_DESCRIPTOR, nullptr, 0, out, sizeof out,
                             &returned, nullptr))
            state.SkipWithError("the request failed");
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_DeviceDescriptor);

} // namespace

BENCHMARK_MAIN();
