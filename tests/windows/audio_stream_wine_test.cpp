// Streaming through the kernel audio driver's stand-in under Wine: the stand-in steps the simulated
// device on its timer and reaches the library's exchange area through the requesting process.
// What is judged is what the programs printed and wrote and what the stand-in traced: the shared
// counters exact while a worker changes them without a pause (kzprobe stream), a host's tone coming
// back through the loopback at 256 frames without a glitch, the loopback latency measured against
// the reported one as on Linux, and a host streaming on across a pulled and replugged interface.
// The glitches at 128 frames and the CPU time of Wine's processes are printed as figures.

#include "tests/windows/audio_wine_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using arcus_test::WineOutcome;
using json = nlohmann::json;
using wine_audio::describe;
using wine_audio::WineAudio;

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The stand-in's trace lines ("arcus12u: ...", without Wine's prefix) from `offset` of the log on.
std::vector<std::string> traces(const std::string& log, size_t offset) {
    std::vector<std::string> lines;
    for (size_t at = log.find("arcus12u: ", offset); at != std::string::npos;
         at = log.find("arcus12u: ", at)) {
        size_t end = log.find('\n', at);
        lines.push_back(log.substr(at + 10, end == std::string::npos ? std::string::npos : end - at - 10));
        at = end;
    }
    return lines;
}

// What the stand-in traced at a stream's end.
struct StreamTrace {
    bool found = false;
    long elapsedMs = -1, periodMs = -1, underruns = -1, overruns = -1;
    long exchanges = -1, held = -1, heldWhole = -1, failed = -1, reads = -1, writes = -1, exchangeUs = -1;
    unsigned long recorded = 0, took = 0, consumed = 0, added = 0;
};

// The last stream that ended in the lines.
StreamTrace lastStream(const std::vector<std::string>& lines) {
    StreamTrace t;
    for (const std::string& line : lines) {
        char how[8] = "";
        long dropped = 0, longest = 0, since[2] = {};
        if (std::sscanf(
                line.c_str(),
                "stream %7s after %ld ms at %ld ms a period: %ld underruns, %ld overruns (%ld and %ld", how,
                &t.elapsedMs, &t.periodMs, &t.underruns, &t.overruns, &since[0], &since[1]) == 7)
            t.found = true;
        std::sscanf(
            line.c_str(),
            "%ld exchanges, %ld with the worker held, %ld with every thread held, %ld failed, %ld reads, %ld "
            "writes, %ld ms dropped; %ld us an exchange, at most %ld us",
            &t.exchanges, &t.held, &t.heldWhole, &t.failed, &t.reads, &t.writes, &dropped, &t.exchangeUs,
            &longest);
        std::sscanf(line.c_str(), "recorded %lu bytes, took %lu bytes, consumed %lu bytes, added %lu ms",
                    &t.recorded, &t.took, &t.consumed, &t.added);
    }
    return t;
}

// CPU time of the prefix's Wine processes, by program: wineserver, winedevice.exe (every one of
// them) and the program under test.
class CpuTime {
public:
    CpuTime(fs::path prefix, std::string program)
        : m_prefix(std::move(prefix)), m_program(std::move(program)) {}

    void start() {
        m_start = sample();
        m_startTime = std::chrono::steady_clock::now();
    }
    // Percent of one core each, since start().
    std::map<std::string, double> stop() {
        std::map<std::string, long> end = sample();
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - m_startTime).count();
        std::map<std::string, double> percent;
        for (const auto& [name, ticks] : end)
            percent[name] = double(ticks - m_start[name]) * 100 / double(::sysconf(_SC_CLK_TCK)) / seconds;
        return percent;
    }

private:
    std::map<std::string, long> sample() const {
        std::map<std::string, long> ticks;
        std::string wanted = "WINEPREFIX=" + m_prefix.string();
        for (const auto& entry : fs::directory_iterator("/proc")) {
            std::string environ = fileText(entry.path() / "environ");
            std::string command = fileText(entry.path() / "cmdline");
            if (environ.find(wanted + '\0') == std::string::npos && !environ.ends_with(wanted))
                continue;
            std::string name = command.find("wineserver") != std::string::npos       ? "wineserver"
                               : command.find("winedevice.exe") != std::string::npos ? "winedevice"
                               : command.find(m_program) != std::string::npos        ? m_program
                                                                                     : "";
            if (name.empty())
                continue;
            std::string stat = fileText(entry.path() / "stat");
            size_t close = stat.rfind(')');
            if (close == std::string::npos)
                continue;
            std::istringstream fields(stat.substr(close + 2));
            std::string field;
            long user = 0, system = 0;
            for (int i = 3; i <= 15 && fields >> field; ++i) {
                if (i == 14)
                    user = std::stol(field);
                if (i == 15)
                    system = std::stol(field);
            }
            ticks[name] += user + system;
        }
        return ticks;
    }

    fs::path m_prefix;
    std::string m_program;
    std::map<std::string, long> m_start;
    std::chrono::steady_clock::time_point m_startTime;
};

// The first channel of a 16-bit WAV file as asiohost writes it.
std::vector<int> firstChannel(const fs::path& path, int* rate) {
    std::string wav = fileText(path);
    std::vector<int> samples;
    if (wav.size() < 44)
        return samples;
    int channels = uint8_t(wav[22]) | uint8_t(wav[23]) << 8;
    *rate = int(uint8_t(wav[24]) | uint8_t(wav[25]) << 8 | uint8_t(wav[26]) << 16);
    for (size_t at = 44; channels > 0 && at + 2 * size_t(channels) <= wav.size(); at += 2 * size_t(channels))
        samples.push_back(int16_t(uint8_t(wav[at]) | uint8_t(wav[at + 1]) << 8));
    return samples;
}

// A steady tone from its first sound on: its frequency from the sign changes, and the half
// periods that are not what the frequency makes them (a gap or a jump in the recording).
struct Tone {
    double hz = 0;
    long soundFrom = -1;
    long brokenHalves = -1;
};

Tone toneOf(const std::vector<int>& samples, int rate, double expectedHz) {
    Tone tone;
    size_t first = 0;
    while (first < samples.size() && samples[first] == 0)
        ++first;
    if (first + size_t(rate) > samples.size())
        return tone;
    tone.soundFrom = long(first);
    std::vector<size_t> changes;
    for (size_t i = first + 1; i < samples.size(); ++i)
        if ((samples[i - 1] < 0) != (samples[i] < 0))
            changes.push_back(i);
    if (changes.size() < 3)
        return tone;
    tone.hz = double(changes.size() - 1) / 2 / (double(changes.back() - changes.front()) / rate);
    double half = rate / expectedHz / 2;
    tone.brokenHalves = 0;
    for (size_t i = 1; i < changes.size(); ++i)
        if (double(changes[i] - changes[i - 1]) < half - 1.5 ||
            double(changes[i] - changes[i - 1]) > half + 1.5)
            ++tone.brokenHalves;
    return tone;
}

class WineStreaming : public WineAudio {
protected:
    fs::path kernelLog() const { return s_session->folder() / "kernel.log"; }
    size_t logSize() const { return fileText(kernelLog()).size(); }
    StreamTrace streamSince(size_t offset) const { return lastStream(traces(fileText(kernelLog()), offset)); }

    // The driver's performance mode (the buffer size and transfer length), through Wine's reg.
    void setPerformanceMode(int mode) {
        const std::string key = "HKLM\\SOFTWARE\\ASIO\\Arcus 12 USB ASIO\\Settings";
        WineOutcome set = mode ? run("reg", {"add", key, "/v", "PerformanceMode", "/t", "REG_DWORD", "/d",
                                             std::to_string(mode), "/f"})
                               : run("reg", {"delete", key, "/v", "PerformanceMode", "/f"});
        EXPECT_NE(set.out.find("completed successfully"), std::string::npos) << describe(set);
    }

    // A tone run of `seconds` with its recording, the CPU time it took, and the stand-in's trace.
    struct ToneRun {
        json report;
        StreamTrace trace;
        Tone tone;
        std::map<std::string, double> cpu;
    };
    ToneRun toneRun(int seconds, const std::string& name) {
        fs::path take = s_session->folder() / (name + ".wav");
        fs::remove(take);
        size_t offset = logSize();
        CpuTime cpu(s_session->prefix(), "asiohost.exe");
        auto host = std::async(std::launch::async, [&] {
            return run("asiohost.exe", {"run", "--seconds", std::to_string(seconds), "--tone", "440",
                                        "--record", arcus_test::windowsPath(take), "--json"});
        });
        // Measured while it streams, between its start and its end.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        cpu.start();
        std::this_thread::sleep_for(std::chrono::seconds(seconds - 3));
        ToneRun result;
        result.cpu = cpu.stop();
        WineOutcome ran = host.get();
        result.report = json::parse(ran.out, nullptr, false);
        EXPECT_FALSE(result.report.is_discarded()) << describe(ran);
        result.trace = streamSince(offset);
        int rate = 0;
        std::vector<int> samples = firstChannel(take, &rate);
        result.tone = toneOf(samples, rate, 440);
        return result;
    }

    static double cpuOf(const ToneRun& r, const std::string& name) {
        auto found = r.cpu.find(name);
        return found == r.cpu.end() ? 0 : found->second;
    }
    static void print(const std::string& what, const ToneRun& r) {
        std::printf(
            "%s: %ld underruns, %ld overruns in %ld ms at %ld ms a period; switches %s, buffer size %s; "
            "%ld exchanges (%ld held, %ld with every thread), %.2f reads and %.2f writes each, %ld us each; "
            "CPU wineserver %.0f%%, winedevice %.0f%%, asiohost %.0f%%\n",
            what.c_str(), r.trace.underruns, r.trace.overruns, r.trace.elapsedMs, r.trace.periodMs,
            r.report.value("switches", json()).dump().c_str(),
            r.report.value("bufferSize", json()).dump().c_str(), r.trace.exchanges, r.trace.held,
            r.trace.heldWhole, double(r.trace.reads) / double(std::max(1L, r.trace.exchanges)),
            double(r.trace.writes) / double(std::max(1L, r.trace.exchanges)), r.trace.exchangeUs,
            cpuOf(r, "wineserver"), cpuOf(r, "winedevice"), cpuOf(r, "asiohost.exe"));
    }
};

// What kzprobe printed after its stream: "stream read R left F wrote W unplayed U elapsed E left L
// pacing P".
struct ProbeCounts {
    unsigned long long read = 0, wrote = 0;
    unsigned inputLeft = 0, unplayed = 0, elapsedLeft = 0;
    long long elapsed = -1;
    int pacing = 0;
};

bool parseProbe(const std::string& out, ProbeCounts* c) {
    return std::sscanf(out.c_str(),
                       "stream read %llu left %u wrote %llu unplayed %u elapsed %lld left %u pacing %d",
                       &c->read, &c->inputLeft, &c->wrote, &c->unplayed, &c->elapsed, &c->elapsedLeft,
                       &c->pacing) == 7;
}

// Every counter both sides change balances: what the device added, the program took, and the
// other way round; with the worker at time-critical priority as the library's (held still alone),
// and at normal priority (every thread of the program held still, as before the library's worker
// shows itself). What an exchange took in each case is printed.
TEST_F(WineStreaming, TheSharedCountersStayExactWhileAWorkerChangesThemWithoutAPause) {
    ASSERT_EQ(simbus({"mode", "5"}).status, 0);
    for (bool critical : {true, false}) {
        SCOPED_TRACE(critical ? "time-critical worker" : "normal worker");
        size_t offset = logSize();
        std::vector<std::string> args = {"stream", "3"};
        if (!critical)
            args.push_back("--normal");
        WineOutcome streamed = probe(args);
        ProbeCounts c;
        ASSERT_TRUE(parseProbe(streamed.out, &c)) << describe(streamed);
        StreamTrace t = streamSince(offset);
        ASSERT_TRUE(t.found) << fileText(kernelLog()).substr(offset);
        EXPECT_GT(t.recorded, 100000u);
        EXPECT_EQ(c.read + c.inputLeft, t.recorded);
        EXPECT_EQ(c.wrote - c.unplayed, t.took);
        EXPECT_EQ(c.elapsed + c.elapsedLeft, (long long)t.added);
        EXPECT_EQ((long long)c.pacing, (long long)t.consumed - (long long)c.wrote);
        EXPECT_EQ(t.held + t.heldWhole, t.exchanges);
        EXPECT_EQ(critical ? t.heldWhole : t.held, 0);
        EXPECT_EQ(t.failed, 0);
        std::printf(
            "Shared counters under Wine with a %s worker: %ld exchanges, every one held, %ld us each\n",
            critical ? "time-critical" : "normal", t.exchanges, t.exchangeUs);
    }
}

// The host plays a tone at 256 frames (the driver's default performance mode) and records its
// inputs: the loopback brings the tone back, whole, and the stand-in heard no gap. The same at 128
// frames is printed with the CPU time Wine's processes took.
TEST_F(WineStreaming, AHostsToneComesBackWholeAt256Frames) {
    registerDriver();
    ASSERT_EQ(simbus({"mode", "5"}).status, 0);
    ToneRun r = toneRun(10, "tone256");
    EXPECT_EQ(r.report["bufferSize"], 256) << r.report.dump();
    EXPECT_NEAR(r.report.value("switches", 0.0), 10 * 48000 / 256, 10 * 48000 / 256 / 20) << r.report.dump();
    ASSERT_TRUE(r.trace.found);
    EXPECT_EQ(r.trace.underruns, 0);
    EXPECT_EQ(r.trace.overruns, 0);
    EXPECT_NEAR(r.tone.hz, 440, 0.5);
    EXPECT_EQ(r.tone.brokenHalves, 0);
    EXPECT_GT(r.tone.soundFrom, 0); // the loopback's delay
    print("Streaming under Wine (i686) at 256 frames", r);

    setPerformanceMode(2);
    ToneRun fast = toneRun(10, "tone128");
    setPerformanceMode(0);
    EXPECT_EQ(fast.report["bufferSize"], 128) << fast.report.dump();
    EXPECT_NEAR(fast.tone.hz, 440, 0.5);
    print("Streaming under Wine (i686) at 128 frames", fast);
    std::printf("  with %ld broken half periods of the recorded tone\n", fast.tone.brokenHalves);
}

// One impulse through the loopback: the frames measured beyond the latencies the driver reports
// are the simulated hardware's own, as the Linux build measures them on the same device.
TEST_F(WineStreaming, TheLoopbackLatencyIsMeasuredAsOnLinux) {
    registerDriver();
    ASSERT_EQ(simbus({"mode", "5"}).status, 0);
    json windows = hostJson({"latency", "--json"});
    json linux = linuxHost({"latency", "--json"}, "5");
    ASSERT_TRUE(windows.contains("measuredFrames")) << windows.dump();
    ASSERT_TRUE(linux.contains("measuredFrames")) << linux.dump();
    EXPECT_GT(windows["measuredFrames"].get<long>(), 0) << windows.dump();
    EXPECT_EQ(windows["reportedFrames"], linux["reportedFrames"]);
    EXPECT_EQ(windows["measuredFrames"].get<long>() - windows["reportedFrames"].get<long>(),
              linux["measuredFrames"].get<long>() - linux["reportedFrames"].get<long>())
        << "Windows " << windows.dump() << "\nLinux " << linux.dump();
    std::printf("Loopback latency under Wine: %s; on Linux: %s\n", windows.dump().c_str(),
                linux.dump().c_str());
}

// The interface pulled while a host streams: the stand-in tells the library its device is gone. Put
// back in the same mode, the driver object streams on with it, as the Linux build does; put back in
// the duplex mode, whose outputs are fewer, the driver asks the host for a reset, and the new driver
// object streams.
TEST_F(WineStreaming, AHostStreamsOnAcrossAPulledAndRepluggedInterface) {
    registerDriver();
    ASSERT_EQ(simbus({"mode", "5"}).status, 0);
    size_t offset = logSize();
    auto host = std::async(std::launch::async, [&] {
        return run("asiohost.exe", {"run", "--seconds", "16", "--tone", "440", "--json"});
    });
    auto started = [&](size_t count) {
        for (int waited = 0; waited < 30000; waited += 100) {
            size_t n = 0;
            for (const std::string& line : traces(fileText(kernelLog()), offset))
                n += line.starts_with("stream started");
            if (n >= count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    };
    // The host's short probe start, then its stream.
    ASSERT_TRUE(started(2)) << fileText(kernelLog()).substr(offset);
    EXPECT_EQ(simbus({"unplug"}).out, "simbus: the interface is pulled out\n");
    EXPECT_EQ(simbus({"plug", "--mode", "5"}).status, 0);
    EXPECT_TRUE(started(3)) << "the driver object did not stream on";
    EXPECT_EQ(simbus({"unplug"}).status, 0);
    EXPECT_EQ(simbus({"plug", "--mode", "3"}).status, 0);
    WineOutcome ran = host.get();
    json report = json::parse(ran.out, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << describe(ran);
    EXPECT_EQ(report["resetRequests"], 1) << report.dump();
    EXPECT_EQ(report["resets"], 1);
    EXPECT_EQ(report["outputs"], 2);
    // The reloaded driver streamed: its position restarted at its first switch.
    EXPECT_GT(report["samplePosition"].get<long>(), 0);
    EXPECT_LT(report["samplePosition"].get<long>(), (report["switches"].get<long>() - 1) * 256)
        << report.dump();
    std::vector<std::string> lines = traces(fileText(kernelLog()), offset);
    size_t gone = 0;
    for (const std::string& line : lines)
        gone += line.starts_with("stream gone");
    EXPECT_EQ(gone, 2u) << fileText(kernelLog()).substr(offset);
    EXPECT_EQ(simbus({"mode", "5"}).status, 0);
}

} // namespace
