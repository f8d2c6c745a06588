#pragma once

// KzAsioDriver: the driver object behind the ASIO interface, the one class of the library.
//
// It carries two interface tables: IASIO, whose IUnknown operations forward to the owner (the
// aggregating object, or the driver's own non-delegating IUnknown), and the non-delegating IUnknown
// that counts references and destroys the object.
//
// Threads: the ASIO operations arrive on host threads. Buffer switches run on the driver's worker
// thread and read the shared flags (started, callbacks, buffer index, output ready, dithering,
// buffer size, latencies) without locks; those are atomics. The host owns its callback record and
// buffer-info array; the driver owns the channel buffers it hands out and frees them in
// disposeBuffers. The driver owns its device manager (created by the first init) and its worker
// thread; without a current device it runs as with no device present. stop waits only so long for
// a worker held up in the host's callback, but nothing the worker uses (buffers, device streams,
// devices, the manager) is freed or replaced before the worker has ended. Host threads call the
// current device only while holding it (KzHeldDevice), so that no other thread removes it meanwhile.

#include "asio/kzdevicemanager.h"
#include "asio/kzhostbuffer.h"
#include "asio/kzperformance.h"
#include "asio/kzregistrykey.h"
#include "asio/kzsampleclock.h"
#include "asio/kzstreamthread.h"
#include "platform/asio/asio.h"

#include <atomic>
#include <cstdint>

class KzAudioDevice;
class KzByteBuffer;
class KzSettingsPanel;
struct StreamStatus;
namespace kzaudio {
struct DeviceInfo;
}

class KzAsioDriver final : public IASIO, private KzDeviceOwner {
public:
    static constexpr int kMaxChannels = 8; // per direction: the sizes of the buffer tables and maps
    static constexpr int kErrorTextSize = 128;
    static constexpr int32_t kVersion = 3216;

    // The class table's creation function: a new object queried for `iid` through its
    // non-delegating IUnknown. With an outer object only IID_IUnknown may be asked for.
    static platform::HRESULT createInstance(platform::IUnknown* outer, const platform::IID& iid,
                                            void** object);

    // IUnknown of the IASIO table: forwarded to the owner.
    platform::HRESULT PLATFORM_STDMETHOD QueryInterface(const platform::IID& iid, void** object) override;
    platform::ULONG PLATFORM_STDMETHOD AddRef() override;
    platform::ULONG PLATFORM_STDMETHOD Release() override;

    ASIOBool init(void* systemHandle) override;
    void getDriverName(char* name) override;
    int32_t getDriverVersion() override;
    void getErrorMessage(char* text) override;
    ASIOError start() override;
    ASIOError stop() override;
    ASIOError getChannels(int32_t* inputs, int32_t* outputs) override;
    ASIOError getLatencies(int32_t* input, int32_t* output) override;
    ASIOError getBufferSize(int32_t* minimum, int32_t* maximum, int32_t* preferred,
                            int32_t* granularity) override;
    ASIOError canSampleRate(ASIOSampleRate rate) override;
    ASIOError getSampleRate(ASIOSampleRate* rate) override;
    ASIOError setSampleRate(ASIOSampleRate rate) override;
    ASIOError getClockSources(ASIOClockSource* clocks, int32_t* count) override;
    ASIOError setClockSource(int32_t index) override;
    ASIOError getSamplePosition(ASIOSamples* position, ASIOTimeStamp* stamp) override;
    ASIOError getChannelInfo(ASIOChannelInfo* info) override;
    ASIOError createBuffers(ASIOBufferInfo* infos, int32_t count, int32_t bufferSize,
                            ASIOCallbacks* callbacks) override;
    ASIOError disposeBuffers() override;
    ASIOError controlPanel() override;
    ASIOError future(int32_t selector, void* parameter) override;
    ASIOError outputReady() override;

    // For the settings panel (host thread).
    bool dithering() const { return m_dithering.load(std::memory_order_relaxed); }
    // Stored as "UseDithering" when it changes; the next buffer switch applies it.
    void setDithering(bool on);
    int32_t resolution() const { return m_resolution; }
    int32_t performanceMode() const { return m_performanceMode; }
    uint32_t integerSampleRate() const { return integerRate(); }
    // The latencies the host would be told with performance mode `mode` at the current rate.
    KzLatencies latenciesFor(int32_t mode) const;
    const KzRegistryKey& settingsKey() const { return m_settingsKey; }

    // Asks the host to reload the driver: through asioMessage when it can, else by telling the user.
    // While the settings panel is open the request waits, and is made once the panel has closed.
    // Any thread.
    void requestReset();
    // "You must restart the application to activate the changes."
    static void showRestartMessage();
    // Null until the first init; owned.
    KzDeviceManager* deviceManager() const { return m_deviceManager; }

    // The settings panel's latency figures: recomputed from the current device.
    void updateLatencies(bool notify);

private:
    // Tests drive single engine steps on their own thread through this.
    friend class KzEngineProbe;

    // The non-delegating IUnknown: the object's own reference count.
    class Inner final : public platform::IUnknown {
    public:
        explicit Inner(KzAsioDriver& driver) : m_driver(driver) {}
        platform::HRESULT PLATFORM_STDMETHOD QueryInterface(const platform::IID& iid, void** object) override;
        platform::ULONG PLATFORM_STDMETHOD AddRef() override;
        platform::ULONG PLATFORM_STDMETHOD Release() override;

    private:
        KzAsioDriver& m_driver;
    };

    explicit KzAsioDriver(platform::IUnknown* outer);
    ~KzAsioDriver();

    // KzDeviceOwner: called by the device manager when the current device changes.
    void resyncDevice() override;
    void followDevice() override;
    void stopWorker() override;
    int32_t hostBufferFrames() const override { return m_bufferSize.load(std::memory_order_relaxed); }
    const KzRegistryKey& deviceSettingsKey() const override { return m_settingsKey; }

    void runInitSequence();
    // controlPanel from the packed resource text on: builds, runs and reads the settings panel.
    ASIOError runPanel(const KzByteBuffer& packed);
    void applyPanelChoices(const KzSettingsPanel& panel);
    // controlPanel's step 6: the format chosen on the USB page, sent when it differs.
    void applyFormatChoice(const KzSettingsPanel& panel);
    void markRestart(bool stopNow);
    // requestReset's asking, at once.
    void askForReset();
    void adoptDevice(KzAudioDevice& device);
    // A device's channel count as the host is told it.
    static int32_t reportedCount(uint32_t deviceCount);
    // The worker's view of the current device; host threads hold it instead.
    KzAudioDevice* currentDevice() const;
    KzHeldDevice holdCurrentDevice();
    // False without a current device or when it does not answer.
    bool readCurrentInfo(kzaudio::DeviceInfo& info);
    void startThread();
    void stopThread();
    // Has the device manager start the current device streaming; false when the device refuses.
    bool startDeviceStreaming();
    // The worker thread: streaming, status and buffer switches.
    void workerLoop(KzStreamThread& thread);
    void processStatus(StreamStatus& status);
    // The switches a wake-up may make for the transfers of `elapsedMs`: the limit for each.
    int32_t switchesFor(int32_t elapsedMs) const;
    void bufferSwitchStep(KzAudioDevice& device);
    void releaseBuffers();
    // Whether the current device streams host buffers of `frames` in this mode (kzbufferlimits.h);
    // true without a device.
    bool canStream(int32_t frames);
    // createBuffers once its arguments are found sound.
    ASIOError makeBuffers(ASIOBufferInfo* infos, int32_t count, int32_t bufferSize, ASIOCallbacks* callbacks);
    // Frames the device's output runs behind its input.
    int32_t startLevel() const { return m_mode.startOffset + m_mode.bufferSize; }
    ASIOError allocateBuffers(int32_t frames);
    ASIOError activateChannel(ASIOBufferInfo& info);
    bool isActive(bool input, int32_t channel) const;
    uint32_t integerRate() const { return static_cast<uint32_t>(m_sampleRate); }
    void resetClock();
    void setCurrentClockSource(int index);

    platform::IUnknown* m_owner;
    Inner m_inner{*this};
    std::atomic<platform::ULONG> m_references{0};
    KzDeviceManager* m_deviceManager = nullptr;         // owned; created by the first init
    std::atomic<KzSettingsPanel*> m_openPanel{nullptr}; // while controlPanel runs it
    std::atomic<bool> m_resetHeld{false};               // a reset asked for while it was open
    std::atomic<int32_t> m_bufferSize{0};
    std::atomic<bool> m_dithering{false};
    int32_t m_performanceMode = 4;
    KzSampleClock m_clock;
    int32_t m_resolution = 16;
    double m_sampleRate = 44100.0;
    std::atomic<ASIOCallbacks*> m_callbacks{nullptr};
    // [input half 0, input half 1, output half 0, output half 1][channel]
    KzHostBuffer m_buffers[4][kMaxChannels];
    // The same buffers as the pointer lists the device's conversions take; fixed at construction.
    KzHostBuffer* m_bufferTable[4][kMaxChannels] = {};
    int32_t m_inputMap[kMaxChannels] = {};
    int32_t m_outputMap[kMaxChannels] = {};
    std::atomic<int32_t> m_bufferIndex{0};
    std::atomic<int32_t> m_inputLatency{0};
    std::atomic<int32_t> m_outputLatency{0};
    int32_t m_activeInputs = 0;
    int32_t m_activeOutputs = 0;
    int32_t m_inputs = 0;
    int32_t m_outputs = 0;
    bool m_outputsSimulated = false;
    std::atomic<int32_t> m_sleepInterval{1};
    bool m_initialised = false;
    std::atomic<bool> m_started{false};
    bool m_timeCodeEnabled = false;
    char m_errorText[kErrorTextSize] = {};
    bool m_restartNeeded = false;
    KzPerformanceMode m_mode; // mode buffer size, start offset, transfer length, switch limit
    std::atomic<bool> m_outputReady{false};
    std::atomic<bool> m_hostUsesOutputReady{false};
    std::atomic<bool> m_outputReadySeen{false};
    ASIOClockSource m_clockSources[2] = {};
    KzRegistryKey m_settingsKey;
    KzStreamThread m_streamThread;
};
