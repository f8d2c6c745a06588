// asioprobe: a host's whole round with the driver library on Windows, printed a line a step, for
// the tests under Wine: the driver created with the system's CoCreateInstance, buffers created
// and disposed, start and stop, the last release, then the library's DllCanUnloadNow and whether
// CoFreeUnusedLibraries unloaded it.
//
//   asioprobe CLSID LIBRARY     LIBRARY: the library's file name ("ARCUS12U.dll")

#include "platform/asio/asio.h"
#include "platform/com/activation.h"
#include "platform/com/apartment.h"
#include "platform/com/module.h"
#include "platform/time/time.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace {

std::atomic<int> g_switches{0};

void bufferSwitch(std::int32_t, ASIOBool) {
    g_switches.fetch_add(1);
}
void sampleRateDidChange(ASIOSampleRate) {}
std::int32_t asioMessage(std::int32_t, std::int32_t, void*, double*) {
    return 0;
}

void line(const char* step, long long value) {
    std::printf("%s: %lld\n", step, value);
}

const char* yesNo(bool value) {
    return value ? "yes" : "no";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: asioprobe CLSID LIBRARY\n");
        return 2;
    }
    auto clsid = platform::parseGuid(argv[1]);
    if (!clsid) {
        std::fprintf(stderr, "asioprobe: \"%s\" is no class identifier\n", argv[1]);
        return 2;
    }
    platform::coInitialize();
    IASIO* asio = nullptr;
    platform::HRESULT created =
        platform::coCreateInstance(*clsid, nullptr, *clsid, reinterpret_cast<void**>(&asio));
    std::printf("CoCreateInstance: 0x%08X\n", static_cast<unsigned>(created));
    if (platform::failed(created) || !asio)
        return 1;
    line("init", asio->init(nullptr));
    ASIOBufferInfo infos[4] = {{ASIOTrue, 0, {}}, {ASIOTrue, 1, {}}, {ASIOFalse, 0, {}}, {ASIOFalse, 1, {}}};
    ASIOCallbacks callbacks{bufferSwitch, sampleRateDidChange, asioMessage, nullptr};
    line("createBuffers", asio->createBuffers(infos, 4, 256, &callbacks));
    bool buffers = true;
    for (const ASIOBufferInfo& info : infos)
        buffers = buffers && info.buffers[0] && info.buffers[1];
    std::printf("buffers: %s\n", yesNo(buffers));
    line("start", asio->start());
    platform::sleepMs(200);
    line("stop", asio->stop());
    line("bufferSwitches", g_switches.load());
    line("disposeBuffers", asio->disposeBuffers());
    line("release", asio->Release());

    platform::Module library = platform::getModuleHandle(argv[2]);
    std::printf("loaded: %s\n", yesNo(library != nullptr));
    auto canUnloadNow = reinterpret_cast<platform::DllCanUnloadNowFunction>(
        platform::getProcAddress(library, "DllCanUnloadNow"));
    if (canUnloadNow)
        std::printf("DllCanUnloadNow: 0x%08X\n", static_cast<unsigned>(canUnloadNow()));
    platform::coFreeUnusedLibraries();
    std::printf("loaded after CoFreeUnusedLibraries: %s\n",
                yesNo(platform::getModuleHandle(argv[2]) != nullptr));
    platform::coUninitialize();
    return 0;
}
