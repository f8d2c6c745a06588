// A full firmware image (0x3800 bytes, the whole flash window) programmed through the control
// panel's Update page, in real time, against the device's pacing floor: 897 steps of two loads
// (5 ms each) and one program command (10 ms). The counter floor_ratio is the update's wall time
// over that floor. The interface is plugged in its update mode into a machine of the benchmark's
// own, the flash-update driver loaded from its service entry, the program on Qt's offscreen
// platform.

#include "bench/cplapp/benchmachine.h"
#include "cpl/arcus12app.h"
#include "cpl/arcus12sheet.h"
#include "cpl/pageupdate.h"
#include "platform/filedialog/filedialog.h"
#include "platform/machine/machine.h"
#include "sim/hardware/flash_device.h"

#include <benchmark/benchmark.h>

#include <QListWidget>

#include <chrono>
#include <fstream>
#include <string>

namespace {

constexpr double kFloorSeconds = 897 * (2 * 5 + 10) / 1000.0;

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
    sheet.show();
    cpl::CPageUpdate& page = sheet.updatePage();
    double seconds = 0;
    for (auto _ : state) {
        platform::queueOpenFileAnswer("C:\\full.bin");
        const auto begin = std::chrono::steady_clock::now();
        page.OnLoad();
        page.waitForWorker();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.SetIterationTime(seconds);
        const QListWidget* list = page.listBox();
        if (list->count() == 0 || list->item(list->count() - 1)->text() != "Firmeware successfully updated")
            state.SkipWithError("the update failed");
    }
    state.counters["floor_ratio"] = seconds / kFloorSeconds;
    sheet.hide();
}
BENCHMARK(BM_FullImageUpdate)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
