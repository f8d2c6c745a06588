// A full repaint of the control gallery (one window per control, each painted through its own
// WM_PAINT) against a full repaint of the driver's settings panel (one window, windowless
// controls painted as a tree), each per control painted: the "per_control" counter is the time
// one control takes. Both paint into their window's surface through the same GDI; headless, on
// a fresh machine with an interface plugged in ASIO mode.

#include "asio/kzasiodriver.h"
#include "asio/kzdriverid.h"
#include "asio/panel/kzsettingspanel.h"
#include "asio/resources/kzpanelres.h"
#include "kztools/inc/kzbytebuffer.h"
#include "kztools/inc/kzresourcestore.h"
#include "platform/machine/machine.h"
#include "platform/window/childwindow.h"
#include "platform/window/message.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"
#include "sim/kernel/audio_driver.h"
#include "tools/controlgallery/gallery.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

// The driver keeps its device manager to itself; this benchmark reaches it as the tests do.
class KzEngineProbe {
public:
    static KzDeviceManager* manager(KzAsioDriver& d) { return d.m_deviceManager; }
};

namespace {

using namespace platform;

// Paints every window of the thread that has something to paint.
void paintAll() {
    Msg msg;
    while (peekMessage(&msg, 0, WM_PAINT, WM_PAINT, PM_REMOVE))
        dispatchMessage(msg);
}

int visibleControls(KzControl* control) {
    int count = 1;
    for (int32_t i = 0; i < control->childCount(); ++i)
        if (control->child(i)->isVisible())
            count += visibleControls(control->child(i));
    return count;
}

int visibleChildWindows(Hwnd window) {
    int count = 1;
    for (Hwnd child = getWindow(window, GW_CHILD); child; child = getWindow(child, GW_HWNDNEXT))
        if (isWindowVisible(child))
            count += visibleChildWindows(child);
    return count;
}

void perControl(benchmark::State& state, int controls) {
    state.counters["controls"] = controls;
    state.counters["per_control"] =
        benchmark::Counter(double(controls) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_GalleryFullRepaint(benchmark::State& state) {
    std::FILE* sink = std::fopen("/dev/null", "w");
    Hwnd gallery = gallery::create(sink);
    paintAll();
    for (auto _ : state) {
        invalidateRect(gallery, nullptr, true);
        paintAll();
    }
    perControl(state, visibleChildWindows(gallery));
    destroyWindow(gallery);
    std::fclose(sink);
}
BENCHMARK(BM_GalleryFullRepaint)->Unit(benchmark::kMicrosecond);

void BM_SettingsPanelFullRepaint(benchmark::State& state) {
    KzByteBuffer packed;
    xgf_buildResources(packed);
    KzResourceStore store;
    if (!store.load(packed)) {
        state.SkipWithError("the packed resources do not load");
        return;
    }
    void* object = nullptr;
    KzAsioDriver::createInstance(nullptr, kArcusDriverClsid, &object);
    auto* asio = static_cast<IASIO*>(object);
    asio->init(nullptr);
    auto* driver = static_cast<KzAsioDriver*>(asio);
    // Device broadcasts that are still queued reach the driver's window first.
    Msg msg;
    while (peekMessage(&msg, 0, 0, 0, PM_REMOVE))
        dispatchMessage(msg);
    {
        KzSettingsPanel panel(&store, KzModalDialog::kNoOwner, KzEngineProbe::manager(*driver), driver);
        Hwnd window = panel.window();
        showWindow(window, SW_SHOWNA);
        paintAll();
        for (auto _ : state) {
            invalidateRect(window, nullptr, true);
            paintAll();
        }
        perControl(state, visibleControls(&panel));
        int32_t inputs = 0, outputs = 0;
        state.counters["device"] = asio->getChannels(&inputs, &outputs) == ASE_OK ? 1 : 0;
    }
    asio->Release();
}
BENCHMARK(BM_SettingsPanelFullRepaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    setenv("ARCUS12_HEADLESS", "1", 1);
    std::string pattern = (std::filesystem::temp_directory_path() / "arcus12-bench-XXXXXX").string();
    std::filesystem::path folder = ::mkdtemp(pattern.data());
    auto machine = Machine::create(folder, OsVersion{}, false);
    if (machine.isError()) {
        std::fprintf(stderr, "bench_controls: %s\n", machine.error().message().c_str());
        return 1;
    }
    Machine::setCurrent(machine.releaseValue());
    if (sim::plugDevice("arcus12", 5).isError()) {
        std::fprintf(stderr, "bench_controls: the interface could not be plugged in\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Machine::setCurrent(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return 0;
}
