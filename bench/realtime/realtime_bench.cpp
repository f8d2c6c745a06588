// Real-time figures of the whole path: a host streams through the driver library, loaded the way
// hosts load it, with the simulated interface in its ASIO mode paced by its own real-time thread,
// for a minute (ARCUS12_BENCH_SECONDS to change it) in each performance mode at its buffer size
// (32, 128, 128, 256 and 1024 frames; modes 2 and 3 differ in start offset and transfer length).
// For each it reports:
//   switches  buffer switches the host received;
//   glitches  gaps the device played or recorded (underruns and overruns), what a listener hears;
//   floor     the machine's own floor, measured at the same time: wake-ups of a real-time thread
//             sleeping one buffer period that came later than the ring's slack (the frames the
//             device holds beyond the buffer being switched). A driver can hardly do better.
//   realTime  1 when the system granted the real-time class, 0 when threads stayed normal.
// The aim is no more glitches than the floor.

#include "asio/kzdriverid.h"
#include "asio/kzperformance.h"
#include "platform/asio/asio.h"
#include "platform/com/activation.h"
#include "platform/com/module.h"
#include "platform/kernel/threadpriority.h"
#include "platform/machine/device_streams.h"
#include "platform/machine/machine.h"
#include "platform/registry/registry.h"
#include "sim/world/world_store.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kLibraryPath = "C:\\WINDOWS\\SYSTEM32\\ARCUS12U.dll";
constexpr const char* kSettingsKey = "SOFTWARE\\ASIO\\Arcus 12 USB ASIO\\Settings";

std::atomic<int64_t> g_switches{0};

void bufferSwitch(int32_t, ASIOBool) {
    g_switches.fetch_add(1, std::memory_order_relaxed);
}
void sampleRateDidChange(ASIOSampleRate) {}
int32_t asioMessage(int32_t, int32_t, void*, double*) {
    return 0;
}
ASIOCallbacks g_callbacks{bufferSwitch, sampleRateDidChange, asioMessage, nullptr};

double seconds() {
    const char* text = std::getenv("ARCUS12_BENCH_SECONDS");
    double value = text ? std::atof(text) : 0;
    return value > 0 ? value : 60;
}

// A machine of its own, in a temporary folder, with the driver registered and the interface
// plugged in its ASIO mode; removed at exit.
class BenchMachine {
public:
    BenchMachine() {
        std::string pattern = (std::filesystem::temp_directory_path() / "arcus12-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            fail("cannot make a temporary folder");
        m_folder = pattern;
        auto machine = platform::Machine::create(m_folder, {}, false);
        if (machine.isError())
            fail(machine.error().message());
        platform::Machine::setCurrent(machine.releaseValue());
        registerDriver();
        if (auto plugged = sim::world::attach(*platform::Machine::current(), "arcus12", 5); plugged.isError())
            fail(plugged.error().message());
        else
            m_instance = plugged.value().instance;
    }
    ~BenchMachine() {
        platform::Machine::setCurrent(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }

    uint32_t instance() const { return m_instance; }

private:
    [[noreturn]] static void fail(const std::string& why) {
        std::fprintf(stderr, "bench_realtime: %s\n", why.c_str());
        std::exit(1);
    }

    void registerDriver() {
        auto file = platform::Machine::current()->hostPath(kLibraryPath);
        if (file.isError())
            fail(file.error().message());
        std::filesystem::create_directories(file.value().parent_path());
        std::filesystem::copy_file(ARCUS_DRIVER_LIBRARY, file.value());
        auto module = platform::loadLibrary(kLibraryPath);
        if (module.isError())
            fail(module.error().message());
        auto entry = reinterpret_cast<platform::HRESULT (*)()>(
            platform::getProcAddress(module.value(), "DllRegisterServer"));
        if (!entry || entry() != platform::S_OK)
            fail("the driver library did not register");
        platform::freeLibrary(module.value());
    }

    std::filesystem::path m_folder;
    uint32_t m_instance = 0;
};

BenchMachine& benchMachine() {
    static BenchMachine machine;
    return machine;
}

void choosePerformanceMode(int mode) {
    platform::registry::Key key = nullptr;
    platform::registry::createKey(platform::registry::HKEY_LOCAL_MACHINE, kSettingsKey, &key);
    auto value = static_cast<uint32_t>(mode);
    platform::registry::setValue(key, "PerformanceMode", platform::registry::ValueType::Dword, &value,
                                 sizeof value);
    platform::registry::closeKey(key);
}

platform::StreamGlitches glitchesSoFar(uint32_t instance) {
    auto streams = platform::listDeviceStreams(*platform::Machine::current());
    if (!streams.isError())
        for (const auto& stream : streams.value())
            if (stream.instance == instance)
                return stream.glitches;
    return {};
}

// Wake-ups of a real-time thread sleeping `period` that came later than `slack`, until `stop`.
class FloorProbe {
public:
    FloorProbe(Clock::duration period, Clock::duration slack)
        : m_thread([this, period, slack] { run(period, slack); }) {}
    ~FloorProbe() {
        m_stop.store(true);
        m_thread.join();
    }
    int64_t late() const { return m_late.load(); }
    bool realTime() const { return m_realTime.load(); }

private:
    void run(Clock::duration period, Clock::duration slack) {
        m_realTime.store(platform::setThreadPriorityTimeCritical() == platform::SchedulingClass::RealTime);
        while (!m_stop.load(std::memory_order_relaxed)) {
            auto before = Clock::now();
            std::this_thread::sleep_for(period);
            if (Clock::now() - before - period > slack)
                m_late.fetch_add(1, std::memory_order_relaxed);
        }
    }

    std::atomic<bool> m_stop{false};
    std::atomic<int64_t> m_late{0};
    std::atomic<bool> m_realTime{false};
    std::thread m_thread;
};

IASIO* createDriver() {
    IASIO* asio = nullptr;
    platform::coCreateInstance(kArcusDriverClsid, nullptr, kArcusDriverClsid,
                               reinterpret_cast<void**>(&asio));
    if (asio && asio->init(nullptr) != ASIOTrue) {
        asio->Release();
        asio = nullptr;
    }
    return asio;
}

std::vector<ASIOBufferInfo> everyChannel(IASIO& asio) {
    int32_t inputs = 0, outputs = 0;
    asio.getChannels(&inputs, &outputs);
    std::vector<ASIOBufferInfo> infos;
    for (int32_t k = 0; k < inputs; ++k)
        infos.push_back({ASIOTrue, k, {nullptr, nullptr}});
    for (int32_t k = 0; k < outputs; ++k)
        infos.push_back({ASIOFalse, k, {nullptr, nullptr}});
    return infos;
}

void realtimeStreaming(benchmark::State& state) {
    int mode = static_cast<int>(state.range(0));
    uint32_t instance = benchMachine().instance();
    choosePerformanceMode(mode);
    KzPerformanceMode figures;
    applyPerformanceMode(mode, figures);
    IASIO* asio = createDriver();
    if (!asio) {
        state.SkipWithError("the driver could not be created");
        return;
    }
    double rate = 0;
    asio->getSampleRate(&rate);
    std::vector<ASIOBufferInfo> infos = everyChannel(*asio);
    if (asio->createBuffers(infos.data(), int32_t(infos.size()), figures.bufferSize, &g_callbacks) !=
        ASE_OK) {
        state.SkipWithError("createBuffers failed");
        asio->Release();
        return;
    }
    auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(figures.bufferSize / rate));
    auto slack = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(figures.startOffset / rate));
    platform::StreamGlitches before = glitchesSoFar(instance);
    int64_t switches = 0, floor = 0;
    bool realTime = false;
    for (auto _ : state) {
        g_switches.store(0);
        FloorProbe probe(period, slack);
        if (asio->start() != ASE_OK) {
            state.SkipWithError("start failed");
            break;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds()));
        asio->stop();
        switches = g_switches.load();
        floor = probe.late();
        realTime = probe.realTime();
    }
    asio->disposeBuffers();
    asio->Release();
    if (switches == 0)
        state.SkipWithError("nothing streamed: the machine's drivers are built with the whole build");
    platform::StreamGlitches after = glitchesSoFar(instance);
    state.counters["bufferSize"] = figures.bufferSize;
    state.counters["switches"] = double(switches);
    state.counters["glitches"] = double(after.total() - before.total());
    state.counters["underruns"] = double(after.underruns - before.underruns);
    state.counters["overruns"] = double(after.overruns - before.overruns);
    state.counters["floor"] = double(floor);
    state.counters["realTime"] = realTime ? 1 : 0;
}

BENCHMARK(realtimeStreaming)->DenseRange(1, 5)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
