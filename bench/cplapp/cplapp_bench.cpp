// The control panel's start and poll beside an empty dialog, in a machine of the benchmark's own
// with the interface plugged in mode 3, headless:
// - an empty dialog from its template to its first paint;
// - the main window from the device's opening, through the stereo links, to its first painted
//   sheet (the 300 ms wait the start prescribes after the open is left out: it is a wait, not work);
// - one poll tick against the simulated driver (its CPU time is the figure that counts).

#include "bench/cplapp/benchmachine.h"
#include "bench/cplapp/benchmain.h"
#include "cpl/arcus12app.h"
#include "cpl/arcus12sheet.h"

#include "framework/dialog.h"

#include "platform/dialog/dialog.h"
#include "platform/dialog/dialogtemplate.h"
#include "platform/window/message.h"

#include <benchmark/benchmark.h>

namespace {

using namespace platform;

// Paints every window of the thread that has something to paint.
void paintAll() {
    Msg msg;
    while (peekMessage(&msg, 0, WM_PAINT, WM_PAINT, PM_REMOVE))
        dispatchMessage(msg);
}

void BM_EmptyDialogStart(benchmark::State& state) {
    DialogTemplate t(WS_POPUP | WS_CAPTION | DS_SETFONT, 0, {0, 0, 200, 120}, "Dialog");
    auto bytes = t.bytes();
    for (auto _ : state) {
        fw::CDialog dialog(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        dialog.Create();
        dialog.ShowWindow(SW_SHOW);
        paintAll();
        dialog.DestroyWindow();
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
        sheet.Create();
        sheet.ShowWindow(SW_SHOW);
        paintAll();
        sheet.ShowWindow(SW_HIDE);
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
    sheet.Create();
    sheet.ShowWindow(SW_SHOW);
    sheet.OnPollTimer(); // the first tick rebuilds the information text once
    for (auto _ : state)
        sheet.OnPollTimer();
    sheet.ShowWindow(SW_HIDE);
}
BENCHMARK(BM_PollTick)->Unit(benchmark::kMicrosecond);

} // namespace

ARCUS_CPL_BENCHMARK_MAIN()
