// The control panel's start and poll beside plain Qt, in a machine of the benchmark's own with the
// interface plugged in mode 3, on Qt's offscreen platform:
// - an empty dialog from construction to its first paint;
// - the main window from the device's opening, through the stereo links, to its first painted
//   sheet (the 300 ms wait the start prescribes after the open is left out: it is a wait, not work);
// - one poll tick against the simulated driver (its CPU time is the figure that counts).

#include "bench/cplapp/benchmachine.h"
#include "cpl/arcus12app.h"
#include "cpl/arcus12sheet.h"

#include <benchmark/benchmark.h>

#include <QDialog>
#include <QImage>

namespace {

void BM_EmptyDialogStart(benchmark::State& state) {
    for (auto _ : state) {
        QDialog dialog;
        dialog.show();
        QImage target(dialog.size(), QImage::Format_RGB32);
        dialog.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_EmptyDialogStart)->Unit(benchmark::kMillisecond);

void BM_SheetStartToFirstPaint(benchmark::State& state) {
    BenchMachine machine(3);
    if (!machine.ready()) {
        state.SkipWithError("no machine");
        return;
    }
    for (auto _ : state) {
        cpl::CArcus12App app;
        cpl::DeviceState opened = app.OpenDevice();
        if (opened != cpl::DeviceState::Ready) {
            state.SkipWithError("the interface did not open");
            break;
        }
        app.LoadStereoLinks();
        cpl::CArcus12Sheet& sheet = app.createMainWindow(opened);
        sheet.show();
        QImage target(sheet.size(), QImage::Format_RGB32);
        sheet.render(&target);
        benchmark::DoNotOptimize(target.constBits());
        sheet.hide();
    }
}
BENCHMARK(BM_SheetStartToFirstPaint)->Unit(benchmark::kMillisecond);

void BM_PollTick(benchmark::State& state) {
    BenchMachine machine(3);
    if (!machine.ready()) {
        state.SkipWithError("no machine");
        return;
    }
    cpl::CArcus12App app;
    if (app.OpenDevice() != cpl::DeviceState::Ready) {
        state.SkipWithError("the interface did not open");
        return;
    }
    cpl::CArcus12Sheet& sheet = app.createMainWindow(cpl::DeviceState::Ready);
    sheet.show();
    sheet.OnPollTimer(); // the first tick rebuilds the information text once
    for (auto _ : state)
        sheet.OnPollTimer();
    sheet.hide();
}
BENCHMARK(BM_PollTick)->Unit(benchmark::kMicrosecond);

} // namespace
