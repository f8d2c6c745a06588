// A full firmware image (0x3800 bytes, the whole flash window) programmed through the control
// panel's Update page, in real time, against the device's pacing floor: 897 steps of two loads
// (5 ms each) and one program command (10 ms). The counter floor_ratio is the update's wall time
// over that floor. The interface is plugged in its update mode into a machine of the benchmark's
// own, the flash-update driver loaded from its service entry, the program headless; the file
// dialog is answered from a timer as soon as it opens.

#include "bench/cplapp/benchmachine.h"
#include "bench/cplapp/benchmain.h"
#include "cpl/arcus12app.h"
#include "cpl/arcus12sheet.h"
#include "cpl/pageupdate.h"
#include "platform/commdlg/openfile.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/dialogcodes.h"
#include "platform/machine/machine.h"
#include "platform/window/input.h"
#include "platform/window/message.h"
#include "sim/hardware/flash_device.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>

namespace {

constexpr double kFloorSeconds = 897 * (2 * 5 + 10) / 1000.0;

// Types the path into the file dialog in front and presses OK, once the dialog is there.
void PLATFORM_CALLBACK answerFileDialog(platform::Hwnd, std::uint32_t, std::uintptr_t id, std::uint32_t) {
    using namespace platform;
    Hwnd dialog = getActiveWindow();
    Hwnd name = dialog ? getDlgItem(dialog, kOpenFileNameField) : 0;
    if (!name)
        return;
    killTimer(0, id);
    setWindowText(name, "C:\\full.bin");
    postMessage(dialog, WM_COMMAND, IDOK, 0);
}

void BM_FullImageUpdate(benchmark::State& state) {
    BenchMachine machine(cpl::kFirmwareUpdateMode, ARCUS_FLASH_MODULE);
    if (!machine.ready()) {
        state.SkipWithError("no machine");
        return;
    }
    const auto file = sim::makeFirmwareImage({0x0130, u"ARCUS12"}, 0x21);
    std::ofstream(platform::Machine::current()->driveC() / "full.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    cpl::CArcus12App app;
    if (app.OpenDevice() != cpl::DeviceState::Ready) {
        state.SkipWithError("the interface did not open");
        return;
    }
    cpl::CArcus12Sheet& sheet = app.createMainWindow(cpl::DeviceState::Ready);
    sheet.Create();
    sheet.ShowWindow(platform::SW_SHOW);
    cpl::CPageUpdate& page = sheet.updatePage();
    double seconds = 0;
    for (auto _ : state) {
        platform::setTimer(0, 0, 5, &answerFileDialog);
        const auto begin = std::chrono::steady_clock::now();
        page.OnLoad();
        page.waitForWorker();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.SetIterationTime(seconds);
        const fw::CListBox* list = page.listBox();
        if (list->GetCount() == 0 || list->GetText(list->GetCount() - 1) != "Firmeware successfully updated")
            state.SkipWithError("the update failed");
    }
    state.counters["floor_ratio"] = seconds / kFloorSeconds;
    sheet.ShowWindow(platform::SW_HIDE);
}
BENCHMARK(BM_FullImageUpdate)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

ARCUS_CPL_BENCHMARK_MAIN()
