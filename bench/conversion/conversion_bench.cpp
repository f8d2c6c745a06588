// Every conversion routine over 8 channels at several buffer sizes, in nanoseconds per sample,
// beside a plain memcpy of the device side's bytes for scale.

#include "asio/kzbytespersample.h"
#include "asio/kzhostbuffer.h"
#include "asio/kzsamplestream.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Times the conversion between the device's sample stream and host buffers in both directions.
// registerAll crosses the layouts with the host depths and adds a dithered run where a trial
// conversion in dithers used the noise source. Each conversion run builds its own Rig outside the
// timed loop, and countSamples turns the loop's time into time per sample, so that runs of
// different sizes can be compared, the memcpy ones included.
constexpr int Channels = 8;
constexpr int FrameCounts[] = {1, 128, 513, 4096};

struct Layout {
    const char* name;
    int bits;
    bool bigEndian, splitOrder;
};
constexpr Layout Layouts[] = {{"16", 16, false, false},    {"20", 20, false, false},
                              {"24LE", 24, false, false},  {"24BE", 24, true, false},
                              {"24split", 24, true, true}, {"32", 32, false, false}};
constexpr int HostDepths[] = {16, 24, 32};

// Reports seconds per sample; the console shows it with an SI prefix (n, p).
void countSamples(benchmark::State& state, int frames) {
    // The library multiplies the count by the iterations, divides by the time and inverts the
    // quotient. 128 frames are 1024 samples, so 2.048 µs an iteration shows as 2 ns.
    state.counters["per_sample"] =
        benchmark::Counter(double(frames) * Channels,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A stream and one half of host buffers, filled with varied samples.
struct Rig {
    Rig(const Layout& layout, int hostBits, int frames) {
        stream.configure(nullptr, Channels, layout.bits, frames, layout.bigEndian, layout.splitOrder, true);
        uint32_t seed = 1;
        // A linear congruential generator with a fixed seed, so equal rigs get equal bytes. Bits
        // 16 to 23 are used because the low bits of such a generator repeat quickly.
        auto next = [&seed] { return uint8_t((seed = seed * 1103515245u + 12345u) >> 16); };
        for (int i = 0; i < stream.byteLength(); ++i)
            stream.data()[i] = next();
        for (auto& buffer : buffers) {
            (void)buffer.allocate(hostBits, frames);
            for (int i = 0; i < buffer.byteLength(); ++i)
                buffer.data()[i] = next();
        }
        for (int k = 0; k < Channels; ++k)
            list[k] = &buffers[k];
    }

    KzSampleStream stream;
    KzHostBuffer buffers[Channels];
    // Points into buffers, so a Rig must not be copied: the copy's list would lead to the
    // original.
    KzHostBuffer* list[Channels];
};

// Whether dithering changes anything for this pair: only then has it a routine of its own.
bool dithers(const Layout& layout, int hostBits, bool toHost) {
    Rig rig(layout, hostBits, 1);
    auto result =
        toHost ? rig.stream.toHost(rig.list, Channels, true) : rig.stream.fromHost(rig.list, Channels, true);
    // A failed conversion counts as not dithering, so such a pair gets the plain run alone.
    return result == KzConvertResult::Ok && rig.stream.noise().state() != KzNoiseSource::Seed;
}

void convert(benchmark::State& state, Layout layout, int hostBits, bool toHost, bool dither) {
    int frames = int(state.range(0));
    Rig rig(layout, hostBits, frames);
    for (auto _ : state) {
        auto result = toHost ? rig.stream.toHost(rig.list, Channels, dither)
                             : rig.stream.fromHost(rig.list, Channels, dither);
        if (result != KzConvertResult::Ok) {
            // The library requires leaving the loop after SkipWithError.
            state.SkipWithError(kzDescribe(result));
            break;
        }
        // Makes the compiler treat the converted samples as read, so that their stores are not
        // dropped.
        benchmark::ClobberMemory();
    }
    countSamples(state, frames);
}

void copy(benchmark::State& state, int bytesPerSample) {
    int frames = int(state.range(0));
    size_t size = size_t(frames) * Channels * bytesPerSample;
    // Filling both vectors here touches their memory before the timing starts.
    std::vector<uint8_t> from(size, 0x5A), to(size);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), size);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    countSamples(state, frames);
}

void registerAll() {
    auto withFrames = [](benchmark::internal::Benchmark* bench) {
        for (int frames : FrameCounts)
            bench->Arg(frames);
    };
    for (int bytes : {2, 3, 4})
        withFrames(
            benchmark::RegisterBenchmark(("memcpy/" + std::to_string(bytes) + "B").c_str(), copy, bytes));
    for (bool toHost : {true, false}) {
        for (const Layout& layout : Layouts) {
            for (int hostBits : HostDepths) {
                // Gives names such as toHost/dev24BE/host16/plain, to which the library appends
                // the frame count.
                std::string name = std::string(toHost ? "toHost" : "fromHost") + "/dev" + layout.name +
                                   "/host" + std::to_string(hostBits);
                withFrames(benchmark::RegisterBenchmark((name + "/plain").c_str(), convert, layout, hostBits,
                                                        toHost, false));
                if (dithers(layout, hostBits, toHost))
                    withFrames(benchmark::RegisterBenchmark((name + "/dither").c_str(), convert, layout,
                                                            hostBits, toHost, true));
            }
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Has to precede the run, which sees registered benchmarks only.
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
