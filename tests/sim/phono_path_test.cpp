// The phono path as the control panel builds it: the interface's recording endpoint, the outside
// RIAA filter found by its class identifier in the machine, the playback endpoint; tones fed into
// the simulated input come out of the device's output equalised.

#include "platform/com/activation.h"
#include "platform/com/apartment.h"
#include "platform/com/module.h"
#include "platform/devices/deviceio.h"
#include "platform/devices/devicetree.h"
#include "platform/kernel/addresstoken.h"
#include "platform/kzaudio/kzaudio.h"
#include "platform/media/interfaces.h"
#include "platform/riaa/riaa.h"
#include "platform/time/testclock.h"
#include "sim/kernel/audio_driver.h"
#include "tests/support/riaa_install.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <thread>

using namespace platform;
using namespace platform::media;

namespace {

constexpr std::uint32_t kStepMs = 10; // the device's transfer length

// Clears the pointer after releasing it, so a second call on the same pointer does nothing.
template <typename T> void release(T*& p) {
    if (p)
        p->Release();
    p = nullptr;
}

// Holds one graph and the simulated device it plays through. A test calls plug, then build, then
// runs the graph through m_control; TearDown undoes whatever part of that was reached.
class PhonoPath : public ::testing::Test {
protected:
    void SetUp() override {
        // From here the simulated time moves only when step advances it, so the number of
        // transfers is exact however slow the machine is.
        TestClock::enable(1000);
        ASSERT_EQ(coInitialize(), S_OK);
        // Must come before build, which creates the filter by its class identifier and relies on
        // this registration.
        arcus_test::installRiaaFilter(RIAA_LIBRARY);
        void* object = nullptr;
        ASSERT_EQ(coCreateInstance(CLSID_FilterGraph, nullptr, IID_IGraphBuilder, &object), S_OK);
        m_graph = static_cast<IGraphBuilder*>(object);
        ASSERT_EQ(coCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, IID_ICaptureGraphBuilder2, &object),
                  S_OK);
        m_builder = static_cast<ICaptureGraphBuilder2*>(object);
        // The builder's FindPin and FindInterface calls work on filters of the graph it has been
        // given.
        ASSERT_EQ(m_builder->SetFiltergraph(m_graph), S_OK);
        ASSERT_EQ(m_graph->QueryInterface(IID_IMediaControl, &object), S_OK);
        m_control = static_cast<IMediaControl*>(object);
    }

    // Also runs after a failed SetUp, hence the null checks. The graph is stopped before its
    // filters are taken out, and every interface is released before coUninitialize, which must be
    // the last COM call.
    void TearDown() override {
        if (m_control)
            m_control->Stop();
        for (IBaseFilter* f : {m_capture, m_riaa, m_render})
            if (f)
                m_graph->RemoveFilter(f);
        release(m_capture);
        release(m_riaa);
        release(m_render);
        release(m_control);
        release(m_builder);
        release(m_graph);
        if (m_devInst)
            sim::unplugDevice(m_devInst);
        coUninitialize();
        TestClock::disable();
    }

    // Keeps both the instance number, which unplugging needs, and the device object, whose engine
    // the tests feed and listen to.
    void plug(int mode) {
        auto devInst = sim::plugDevice("arcus12", mode);
        ASSERT_FALSE(devInst.isError());
        m_devInst = devInst.value();
        m_device = sim::pluggedDevice(m_devInst);
    }

    // The device of the category with exactly this friendly name, bound to its filter.
    IBaseFilter* findDevice(const Guid& category, const std::u16string& name) {
        void* object = nullptr;
        if (coCreateInstance(CLSID_SystemDeviceEnum, nullptr, IID_ICreateDevEnum, &object) != S_OK)
            return nullptr;
        auto* devices = static_cast<ICreateDevEnum*>(object);
        IEnumMoniker* monikers = nullptr;
        IBaseFilter* found = nullptr;
        // An empty category gives S_FALSE and no enumerator, so only S_OK may enter the loop.
        if (devices->CreateClassEnumerator(category, &monikers, 0) == S_OK) {
            IMoniker* moniker = nullptr;
            while (monikers->Next(1, &moniker, nullptr) == S_OK) {
                IPropertyBag* bag = nullptr;
                char16_t text[128] = {};
                if (moniker->BindToStorage(IID_IPropertyBag, reinterpret_cast<void**>(&bag)) == S_OK &&
                    bag->Read(u"FriendlyName", text, 128) == S_OK && name == text) {
                    // Frees an earlier match before the pointer is overwritten; with two devices
                    // of the same name the last one is returned. The caller owns the reference.
                    release(found);
                    moniker->BindToObject(IID_IBaseFilter, reinterpret_cast<void**>(&found));
                }
                release(bag);
                release(moniker);
            }
            monikers->Release();
        }
        devices->Release();
        return found;
    }

    // Gives the first matching pin whether or not it is connected, or null if there is none. The
    // caller must release it.
    IPin* pin(IBaseFilter* filter, PinDirection direction, const Guid* category = nullptr) {
        IPin* p = nullptr;
        m_builder->FindPin(filter, direction, category, nullptr, false, 0, &p);
        return p;
    }

    HRESULT connect(IBaseFilter* from, IBaseFilter* to) {
        IPin* out = pin(from, PINDIR_OUTPUT);
        IPin* in = pin(to, PINDIR_INPUT);
        // Both pins are looked up first, so that a missing one becomes E_FAIL and whichever was
        // found is still released below.
        HRESULT result = out && in ? m_graph->Connect(out, in) : E_FAIL;
        release(out);
        release(in);
        return result;
    }

    // Capture → RIAA → Render, with the capture format the control panel asks for.
    void build(const std::u16string& name) {
        m_capture = findDevice(CLSID_AudioInputDeviceCategory, name);
        m_render = findDevice(CLSID_AudioRendererCategory, name);
        ASSERT_NE(m_capture, nullptr);
        ASSERT_NE(m_render, nullptr);
        void* object = nullptr;
        ASSERT_EQ(coCreateInstance(riaa::CLSID_RiaaEqualizer, nullptr, IID_IBaseFilter, &object), S_OK);
        m_riaa = static_cast<IBaseFilter*>(object);
        IAMStreamConfig* config = nullptr;
        ASSERT_EQ(m_builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Audio, m_capture,
                                           IID_IAMStreamConfig, reinterpret_cast<void**>(&config)),
                  S_OK);
        MediaType wanted = pcmMediaType(pcmWaveFormat(2, 16, 44100));
        // The refusal is expected and does not end the build: the pins then agree on a format of
        // their own when they are connected.
        EXPECT_EQ(config->SetFormat(&wanted), VFW_E_TYPE_NOT_ACCEPTED); // the device runs at 48 kHz
        release(config);
        // Filters have to be in the graph before their pins can be connected.
        ASSERT_EQ(m_graph->AddFilter(m_capture, u"Capture"), S_OK);
        ASSERT_EQ(m_graph->AddFilter(m_riaa, u"RIAA"), S_OK);
        ASSERT_EQ(m_graph->AddFilter(m_render, u"Render"), S_OK);
        ASSERT_EQ(connect(m_capture, m_riaa), S_OK);
        ASSERT_EQ(connect(m_riaa, m_render), S_OK);
    }

    // Moves the device on by one transfer and waits until the graph has carried the recorded
    // input over to the output ring.
    void step() {
        TestClock::advance(kStepMs);
        auto info = m_device->info();
        std::uint32_t outFrame = info.outputChannels * kzaudio::bytesPerSample(int(info.outputBitDepth));
        // At 48 kHz one step is 48000 * 10 / 1000 = 480 frames, times the bytes of a frame.
        std::uint32_t transfer = info.sampleRate * kStepMs / 1000 * outFrame;
        // The deadline uses the real clock, because the graph's threads work in real time and the
        // test clock stands still while this loop waits.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        auto& engine = m_device->engine();
        // An empty input backlog alone is not enough: the data may still be inside the filter. The
        // step is over only when a full transfer also waits at the output.
        while (!(engine.inputBacklog() == 0 && engine.outputBacklog() >= transfer)) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline)
                << "the graph does not carry the input over";
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    // The played level of channel 0, in dB re full scale, at `hz` over the captured output.
    double playedDb(double hz) {
        auto info = m_device->info();
        std::uint32_t bytes = kzaudio::bytesPerSample(int(info.outputBitDepth));
        std::uint32_t frame = info.outputChannels * bytes;
        auto played = m_device->engine().captured();
        std::size_t frames = played.size() / frame;
        // Half the range of the sample width: 32768 for two bytes, 8388608 for three.
        double fullScale = std::ldexp(1.0, int(8 * bytes) - 1);
        std::complex<double> bin;
        for (std::size_t n = 0; n < frames; ++n) {
            std::int32_t v = 0;
            // The bytes are placed at the top of the 32-bit word so that the shift back down
            // extends the sign. The 16-bit sample 38 FF becomes 0xFF380000 and then -200.
            for (std::uint32_t i = 0; i < bytes; ++i)
                v |= std::int32_t(played[n * frame + i]) << (8 * i + 8 * (4 - bytes));
            bin += (double(v >> (8 * (4 - bytes))) / fullScale) *
                   std::polar(1.0, -2 * std::numbers::pi * hz * double(n) / info.sampleRate);
        }
        // A sine of amplitude A adds up to A * frames / 2, so doubling and dividing by the frame
        // count gives A back.
        return 20 * std::log10(2 * std::abs(bin) / double(frames));
    }

    // Declared first, so it is destroyed last, after the device reference below has been dropped.
    arcus_test::TempMachine m_machine;
    std::uint32_t m_devInst = 0;
    std::shared_ptr<sim::SimDevice> m_device;
    IGraphBuilder* m_graph = nullptr;
    ICaptureGraphBuilder2* m_builder = nullptr;
    IMediaControl* m_control = nullptr;
    IBaseFilter* m_capture = nullptr;
    IBaseFilter* m_riaa = nullptr;
    IBaseFilter* m_render = nullptr;
};

struct ModeCase {
    int mode;
    std::u16string name;
};

TEST_F(PhonoPath, TonesComeOutEqualisedWithTheRiaaCurve) {
    // The 16-bit mode connects directly, the 24-bit mode through width converters on both sides.
    static const ModeCase modes[] = {{4, u"ARCUS 12 USB(16/48)"}, {3, u"ARCUS 12 USB(24/48)"}};
    struct Tone {
        double hz, db; // published RIAA value
    };
    static constexpr Tone tones[] = {{20, 19.27}, {100, 13.09}, {1000, 0}, {10000, -13.73}, {20000, -19.62}};
    // Low enough to leave room for the bass boost: +19.27 dB is a factor of about 9.2, which
    // brings 0.05 to about 0.46 of full scale.
    constexpr double kInput = 0.05;
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        // An assert inside a helper returns from that helper only; this wrapper makes the failure
        // end the test as well.
        ASSERT_NO_FATAL_FAILURE(plug(m.mode));
        ASSERT_NO_FATAL_FAILURE(build(m.name));
        m_device->engine().setGenerator(tones[0].hz, kInput);
        ASSERT_EQ(m_control->Run(), S_OK);
        ASSERT_TRUE(m_device->streaming());
        for (const auto& t : tones) {
            m_device->engine().setGenerator(t.hz, kInput);
            for (int i = 0; i < 10; ++i) // the filter settles
                step();
            // Capture is switched off and on again so that the recording starts after the settling
            // steps and holds none of the previous tone.
            m_device->engine().setCapture(false);
            m_device->engine().setCapture(true);
            // Even the lowest tone, 20 Hz, completes 4 cycles in this time.
            for (int i = 0; i < 20; ++i) // 200 ms: whole cycles of every tone
                step();
            // The input level, about -26.02 dB, is subtracted, leaving the gain of the path alone.
            double gain = playedDb(t.hz) - 20 * std::log10(kInput);
            std::printf("mode %d, %g Hz: %+.3f dB through the graph (table %+.2f)\n", m.mode, t.hz, gain,
                        t.db);
            // The tolerance is wider above 10 kHz, at the 20 kHz tone.
            EXPECT_NEAR(gain, t.db, t.hz <= 10000 ? 0.1 : 0.5) << t.hz << " Hz";
        }
        EXPECT_EQ(m_device->engine().glitches().underruns, 0);
        ASSERT_EQ(m_control->Stop(), S_OK);
        // Takes the graph apart and unplugs the device, so that the next mode starts from a new
        // graph and a new device.
        TearDown();
        SetUp();
    }
}

TEST_F(PhonoPath, ADeviceStreamingForAnotherClientRefusesTheGraph) {
    ASSERT_NO_FATAL_FAILURE(plug(4));
    ASSERT_NO_FATAL_FAILURE(build(u"ARCUS 12 USB(16/48)"));
    // Another client of the device (as the driver library would) streams first.
    std::string path;
    // The stream is opened by path, so the device is looked up by the instance number that plug
    // stored.
    for (const auto& record : devices::listDevices())
        if (record.devInst == m_devInst)
            path = record.interfacePaths.at(0);
    Handle stream = createFile(path + "\\IO", GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, 0);
    ASSERT_NE(stream, INVALID_HANDLE_VALUE);
    auto area = std::make_unique<kzaudio::StreamExchangeArea>();
    // The driver receives a token in place of the area's address. The area must stay alive while
    // the stream may use it, so the token is released only after the handle is closed.
    std::uint32_t token = registerAddressToken(area.get(), sizeof *area);
    kzaudio::StreamingCommand start{1, {}, token}, stop{0, {}, 0};
    std::uint32_t returned = 0;
    ASSERT_TRUE(deviceIoControl(stream, kzaudio::IOCTL_KZ_SET_STREAMING, &start, sizeof start, nullptr, 0,
                                &returned, nullptr));
    EXPECT_EQ(m_control->Run(), VFW_E_DEVICE_IN_USE);
    // Starts with the opposite of the expected state, so a call that wrote nothing would be
    // noticed.
    FilterState state = State_Running;
    EXPECT_EQ(m_control->GetState(0, &state), S_OK);
    EXPECT_EQ(state, State_Stopped);
    // Once the other client stops, the graph runs, and the other client is refused in its turn.
    ASSERT_TRUE(deviceIoControl(stream, kzaudio::IOCTL_KZ_SET_STREAMING, &stop, sizeof stop, nullptr, 0,
                                &returned, nullptr));
    ASSERT_EQ(m_control->Run(), S_OK);
    // The same command succeeded earlier, so only the running graph can be the cause of this
    // refusal.
    EXPECT_FALSE(deviceIoControl(stream, kzaudio::IOCTL_KZ_SET_STREAMING, &start, sizeof start, nullptr, 0,
                                 &returned, nullptr));
    m_control->Stop();
    closeHandle(stream);
    releaseAddressToken(token);
}

// One step first makes sure data is really flowing when the device goes away.
TEST_F(PhonoPath, ADevicePulledWhileRunningStopsTheGraph) {
    ASSERT_NO_FATAL_FAILURE(plug(4));
    ASSERT_NO_FATAL_FAILURE(build(u"ARCUS 12 USB(16/48)"));
    ASSERT_EQ(m_control->Run(), S_OK);
    step();
    ASSERT_TRUE(sim::unplugDevice(m_devInst));
    // Tells TearDown that there is nothing left to unplug.
    m_devInst = 0;
    IMediaEvent* events = nullptr;
    ASSERT_EQ(m_graph->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&events)), S_OK);
    std::int32_t code = 0;
    std::intptr_t p1 = 0, p2 = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Polls with a timeout of 0, so the deadline ends the wait if no event arrives. The loop stops
    // at the first event, which must therefore already be the loss of the device.
    while (events->GetEvent(&code, &p1, &p2, 0) != S_OK)
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
    EXPECT_EQ(code, EC_DEVICE_LOST);
    events->Release();
    FilterState state = State_Running;
    EXPECT_EQ(m_control->GetState(0, &state), S_OK);
    EXPECT_EQ(state, State_Stopped);
    // The graph comes apart as usual.
    EXPECT_EQ(m_control->Stop(), S_OK);
    // The members keep their references, so TearDown can still release the filters after this.
    for (IBaseFilter* f : {m_capture, m_riaa, m_render})
        EXPECT_EQ(m_graph->RemoveFilter(f), S_OK);
}

} // namespace
