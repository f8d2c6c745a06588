// The RIAA equaliser's cost per stereo frame, and the phono path's added delay from the device's
// input to its output, in frames and device buffers.

#include "platform/com/activation.h"
#include "platform/com/apartment.h"
#include "platform/media/interfaces.h"
#include "platform/time/testclock.h"
#include "sim/kernel/audio_driver.h"
#include "sim/riaa/riaa_equalizer.h"
#include "sim/riaa/riaa_filter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

using namespace platform;
using namespace platform::media;

namespace {

void BM_RiaaPerStereoFrame(benchmark::State& state) {
    const auto frames = std::uint32_t(state.range(0));
    std::vector<std::int16_t> in(2 * std::size_t(frames)), out(in.size());
    for (std::size_t n = 0; n < frames; ++n)
        in[2 * n] = in[2 * n + 1] =
            std::int16_t(3000 * std::sin(2 * std::numbers::pi * 997 * double(n) / 44100));
    riaa::Equalizer eq;
    eq.prepare(44100);
    for (auto _ : state) {
        eq.process(in.data(), out.data(), frames);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * frames);
    state.counters["ns_per_frame"] = benchmark::Counter(
        double(state.iterations()) * frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RiaaPerStereoFrame)->Arg(480)->Arg(4096);

// Interface pointers released at the end of the scope.
template <typename T> struct Held {
    T* p = nullptr;
    ~Held() {
        if (p)
            p->Release();
    }
    void** out() { return reinterpret_cast<void**>(&p); }
};

IBaseFilter* bindFirst(ICreateDevEnum* devices, const Guid& category) {
    Held<IEnumMoniker> monikers;
    if (devices->CreateClassEnumerator(category, &monikers.p, 0) != S_OK)
        return nullptr;
    Held<IMoniker> moniker;
    IBaseFilter* filter = nullptr;
    if (monikers.p->Next(1, &moniker.p, nullptr) == S_OK)
        moniker.p->BindToObject(IID_IBaseFilter, reinterpret_cast<void**>(&filter));
    return filter;
}

bool connect(IGraphBuilder* graph, IBaseFilter* from, IBaseFilter* to) {
    Held<IPin> out, in;
    from->FindPin(from == to ? u"" : u"Capture", &out.p);
    if (!out.p)
        from->FindPin(u"Out", &out.p);
    to->FindPin(u"In", &in.p);
    return out.p && in.p && succeeded(graph->Connect(out.p, in.p));
}

// Capture → RIAA → Render on the interface in mode 4, paced by the test clock: silence, then a tone
// from a known input frame on; the delay is how much later its first frame plays.
void BM_CaptureToRenderLatency(benchmark::State& state) {
    constexpr std::uint32_t kStepMs = 10, kRate = 48000, kStepFrames = kRate * kStepMs / 1000,
                            kSilentSteps = 20;
    TestClock::enable(1000);
    coInitialize();
    auto devInst = sim::plugDevice("arcus12", 4);
    if (devInst.isError()) {
        state.SkipWithError("no device");
        return;
    }
    auto device = sim::pluggedDevice(devInst.value());
    double latencyFrames = -1;
    for (auto _ : state) {
        Held<IGraphBuilder> graph;
        Held<ICreateDevEnum> devices;
        Held<IMediaControl> control;
        Held<IBaseFilter> capture, riaaFilter, render;
        coCreateInstance(CLSID_FilterGraph, nullptr, IID_IGraphBuilder, graph.out());
        coCreateInstance(CLSID_SystemDeviceEnum, nullptr, IID_ICreateDevEnum, devices.out());
        capture.p = bindFirst(devices.p, CLSID_AudioInputDeviceCategory);
        render.p = bindFirst(devices.p, CLSID_AudioRendererCategory);
        riaa::createFilter(IID_IBaseFilter, riaaFilter.out());
        graph.p->AddFilter(capture.p, u"Capture");
        graph.p->AddFilter(riaaFilter.p, u"RIAA");
        graph.p->AddFilter(render.p, u"Render");
        if (!connect(graph.p, capture.p, riaaFilter.p) || !connect(graph.p, riaaFilter.p, render.p)) {
            state.SkipWithError("the path does not connect");
            break;
        }
        graph.p->QueryInterface(IID_IMediaControl, control.out());
        auto& engine = device->engine();
        engine.setGenerator(0, 0);
        engine.setCapture(false);
        engine.setCapture(true);
        control.p->Run();
        std::uint32_t played = 0;
        for (std::uint32_t step = 0; step < 2 * kSilentSteps; ++step) {
            if (step == kSilentSteps)
                engine.setGenerator(997, 0.1); // not a whole cycle per step: its first frame is not zero
            TestClock::advance(kStepMs);
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (engine.inputBacklog() != 0 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            // The render filter writes right after the capture filter read; let it.
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        control.p->Stop();
        // Output plays from the step after the first recorded one: captured index 0 is frame kStepFrames.
        auto out = engine.captured();
        for (std::size_t i = 0; i + 1 < out.size(); i += 12)
            if (out[i] | out[i + 1]) {
                played = std::uint32_t(i / 12) + kStepFrames;
                break;
            }
        latencyFrames = double(played) - double(kSilentSteps * kStepFrames);
        for (IBaseFilter* f : {capture.p, riaaFilter.p, render.p})
            graph.p->RemoveFilter(f);
    }
    state.counters["latency_frames"] = latencyFrames;
    state.counters["latency_buffers"] = latencyFrames / kStepFrames;
    sim::unplugDevice(devInst.value());
    coUninitialize();
    TestClock::disable();
}
BENCHMARK(BM_CaptureToRenderLatency)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
