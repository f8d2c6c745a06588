/*
 * Streams one audio device through a media graph, as capture source or render sink by role, over a
 * shared DeviceStream. Running sizes the conversion buffers, starts the device and, for capture,
 * spawns a thread that carries input ring data through a two-channel copy to the output pin.
 * Rendering has no thread here: the upstream filter's call enters receive, spreads the frames over
 * the device's channels and fills the output ring. The format is fixed at construction, and type
 * checks compare against that one value.
 */
#include "platform/media/devicefilter.h"

#include "platform/kernel/event.h"
#include "platform/kernel/threadpriority.h"
#include "platform/kzaudio/kzring.h"
#include "platform/media/devicestream.h"
#include "platform/media/filterbase.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace platform::media {

namespace {

// A CLSID for GetClassID; device filters are made by the enumerator, not by class.
constexpr Guid kDeviceFilterClass{
    0x5B2E4C10, 0x7A31, 0x4D8E, {0x9F, 0x02, 0x6C, 0x1A, 0x3B, 0x40, 0xE1, 0x05}};
constexpr std::uint16_t kChannels = 2;
// Longest single wait of the capture thread, so that it checks the ring and looks for a vanished
// device even when no signal comes.
constexpr std::uint32_t kStatusWaitMs = 300;

class DeviceFilter : public FilterBase, public IAMStreamConfig, public IPinCategory {
public:
    DeviceFilter(DeviceRole role, std::shared_ptr<DeviceStream> stream)
        : FilterBase(kDeviceFilterClass), m_role(role), m_stream(std::move(stream)),
          m_pin(*this, role == DeviceRole::Capture ? PINDIR_OUTPUT : PINDIR_INPUT,
                role == DeviceRole::Capture ? u"Capture" : u"In") {
        addPin(m_pin);
        const auto& info = m_stream->info();
        std::uint32_t bits = role == DeviceRole::Capture ? info.inputBitDepth : info.outputBitDepth;
        m_format = pcmWaveFormat(kChannels, std::uint16_t(bits), info.sampleRate);
    }

    // --- IUnknown, shared by the filter and its pin's extra interfaces ---
    HRESULT QueryInterface(const IID& iid, void** object) override {
        return FilterBase::QueryInterface(iid, object);
    }
    ULONG AddRef() override { return FilterBase::AddRef(); }
    ULONG Release() override { return FilterBase::Release(); }

    // --- IAMStreamConfig (the capture pin's) ---
    HRESULT SetFormat(const MediaType* type) override {
        if (!type)
            return E_POINTER;
        // Nothing is stored: the device's current format is the one accepted value, so success
        // only confirms it.
        if (!fits(*type))
            return VFW_E_TYPE_NOT_ACCEPTED;
        if (m_pin.isConnected() && !(m_pin.connectionType() == *type))
            return VFW_E_ALREADY_CONNECTED;
        return S_OK;
    }
    HRESULT GetFormat(MediaType* type) override {
        if (!type)
            return E_POINTER;
        *type = pcmMediaType(m_format);
        return S_OK;
    }

    // --- IPinCategory ---
    HRESULT GetCategory(Guid* category) override {
        if (!category)
            return E_POINTER;
        *category = PIN_CATEGORY_CAPTURE;
        return S_OK;
    }

    // --- what the pin asks ---
    bool checkType(const PinBase&, const MediaType& type) override { return fits(type); }
    HRESULT pinType(const PinBase&, std::uint32_t index, MediaType* type) override {
        if (index > 0)
            return VFW_S_NO_MORE_ITEMS;
        *type = pcmMediaType(m_format);
        return S_OK;
    }
    // PinBase::QueryInterface comes here for interfaces it does not know, with the result already
    // cleared. The pointers handed out are to the filter object itself.
    HRESULT pinInterface(PinBase&, const IID& iid, void** object) override {
        if (m_role != DeviceRole::Capture)
            return E_NOINTERFACE;
        if (iid == IID_IAMStreamConfig)
            return hand(static_cast<IAMStreamConfig*>(this), object);
        if (iid == IID_IPinCategory)
            return hand(static_cast<IPinCategory*>(this), object);
        return E_NOINTERFACE;
    }
    HRESULT receive(PinBase&, const std::uint8_t* data, std::uint32_t bytes) override {
        return render(data, bytes);
    }

protected:
    HRESULT onRun() override {
        if (!m_pin.isConnected())
            return VFW_E_NOT_CONNECTED;
        // Frame size and buffers must be ready before a streaming thread uses them. If the start
        // below fails, no capture thread exists yet.
        prepareBuffers();
        HRESULT result = m_stream->start();
        if (failed(result))
            return result;
        if (m_role == DeviceRole::Capture) {
            // Set before the thread exists; a thread that read false first would leave its loop at
            // once.
            m_streaming.store(true, std::memory_order_release);
            m_thread = std::thread([this] { captureLoop(); });
        }
        return S_OK;
    }

    // The flag is cleared before the event is set, so the woken thread leaves instead of sleeping
    // out its wait. A thread that ended by itself is still joinable and is joined here too. This
    // must not run on the capture thread, which cannot join itself.
    void onStop() override {
        if (m_thread.joinable()) {
            m_streaming.store(false, std::memory_order_release);
            setEvent(m_stream->event());
            m_thread.join();
        }
        m_stream->stop();
    }

private:
    // Stops while the override and the members still exist: from the base destructor onStop would
    // no longer reach this class, and destroying a joinable std::thread ends the process.
    ~DeviceFilter() override { FilterBase::Stop(); }

    bool fits(const MediaType& type) const {
        auto f = pcmFormatOf(type);
        // The final comparison rebuilds a type from the parsed format, so the whole type must
        // match and not just rate, width and channels.
        return f && f->channels == m_format.channels && f->bitsPerSample == m_format.bitsPerSample &&
               f->samplesPerSec == m_format.samplesPerSec && type == pcmMediaType(*f);
    }

    void prepareBuffers() {
        const auto& info = m_stream->info();
        // Eight channels of 4-byte samples give 32. A device without channels for this role gives
        // 0, which captureLoop and render check before dividing.
        m_deviceFrameBytes = (m_role == DeviceRole::Capture ? info.inputChannels : info.outputChannels) *
                             kzaudio::bytesPerSample(int(m_format.bitsPerSample));
        m_deviceBuffer.assign(kzaudio::kRingCapacity, 0);
        m_pinBuffer.assign(kzaudio::kRingCapacity, 0);
    }

    // Streaming thread of the capture filter.
    void captureLoop() {
        setThreadPriorityTimeCritical();
        auto& ring = m_stream->area().input;
        while (m_streaming.load(std::memory_order_acquire)) {
            std::uint32_t waited = waitForSingleObject(m_stream->event(), kStatusWaitMs);
            if (waited == WAIT_ABANDONED || m_stream->gone()) {
                notify(EC_DEVICE_LOST, 0, 0);
                return;
            }
            if (m_deviceFrameBytes == 0)
                continue;
            // The clamp keeps a count larger than the ring from being used. Only whole frames are
            // taken: with 1000 bytes and 24-byte frames, 41 frames or 984 bytes are read and 16
            // bytes wait for the next wake.
            std::uint32_t fill = std::min(ring.fill.load(std::memory_order_acquire), kzaudio::kRingCapacity);
            std::uint32_t frames = std::min(fill / m_deviceFrameBytes,
                                            std::uint32_t(m_deviceBuffer.size()) / m_deviceFrameBytes);
            if (frames == 0)
                continue;
            kzaudio::ringRead(ring, m_deviceBuffer.data(), frames * m_deviceFrameBytes);
            std::uint32_t bytes = toPin(frames);
            HRESULT result = m_pin.deliver(m_pinBuffer.data(), bytes);
            // An unconnected pin merely loses the data. S_FALSE, which a stopped receiver returns,
            // is no failure and keeps the loop going; other errors are reported and end the
            // thread.
            if (failed(result) && result != VFW_E_NOT_CONNECTED) {
                notify(EC_ERRORABORT, result, 0);
                return;
            }
        }
    }

    // The first two channels of each device frame.
    std::uint32_t toPin(std::uint32_t frames) {
        std::uint32_t pinFrame = m_format.blockAlign;
        for (std::uint32_t i = 0; i < frames; ++i)
            std::memcpy(&m_pinBuffer[std::size_t(i) * pinFrame],
                        &m_deviceBuffer[std::size_t(i) * m_deviceFrameBytes],
                        std::min(pinFrame, m_deviceFrameBytes));
        return frames * pinFrame;
    }

    // Streaming thread of the upstream filter: the pin's frames on the first two outputs.
    HRESULT render(const std::uint8_t* data, std::uint32_t bytes) {
        // The frame size is 0 until the first run has sized the buffers, and a paused filter can
        // already receive samples.
        if (m_deviceFrameBytes == 0 || m_stream->gone())
            return VFW_E_NO_CAPTURE_HARDWARE;
        auto& area = m_stream->area();
        std::uint32_t pinFrame = m_format.blockAlign;
        std::uint32_t frames =
            std::min(bytes / pinFrame, std::uint32_t(m_deviceBuffer.size()) / m_deviceFrameBytes);
        // The buffer still holds the previous call's frames; clearing it silences the channels the
        // copy below does not reach.
        std::fill_n(m_deviceBuffer.begin(), std::size_t(frames) * m_deviceFrameBytes, 0);
        for (std::uint32_t i = 0; i < frames; ++i)
            std::memcpy(&m_deviceBuffer[std::size_t(i) * m_deviceFrameBytes],
                        data + std::size_t(i) * pinFrame, std::min(pinFrame, m_deviceFrameBytes));
        std::uint32_t out = frames * m_deviceFrameBytes;
        std::uint32_t skip = dropLate(area, out, m_deviceFrameBytes);
        kzaudio::ringWrite(area.output, m_deviceBuffer.data() + skip, out - skip);
        return S_OK;
    }

    // After the device played silence for a gap, it asks that as much late output be dropped, so
    // that the delay from capture to render stays what it was.
    // Whole frames only, so the ring stays aligned.
    static std::uint32_t dropLate(kzaudio::StreamExchangeArea& area, std::uint32_t bytes,
                                  std::uint32_t frameBytes) {
        std::int32_t owed = area.discardCount.load(std::memory_order_acquire);
        if (owed <= 0)
            return 0;
        // Rounded up to frames: 100 owed with 24-byte frames drops 120 of 480 bytes and leaves
        // -20, a credit against the next request. With just 96 bytes at hand all are dropped and 4
        // stay owed.
        std::uint32_t wholeFrames = (std::uint32_t(owed) + frameBytes - 1) / frameBytes * frameBytes;
        std::uint32_t dropped = std::min(wholeFrames, bytes);
        // Subtracting, rather than storing a new value, keeps an amount added since the load.
        area.discardCount.fetch_sub(std::int32_t(dropped), std::memory_order_acq_rel);
        return dropped;
    }

    DeviceRole m_role;
    std::shared_ptr<DeviceStream> m_stream;
    PinBase m_pin;
    WaveFormatEx m_format{};
    std::uint32_t m_deviceFrameBytes = 0;
    std::vector<std::uint8_t> m_deviceBuffer;
    std::vector<std::uint8_t> m_pinBuffer;
    std::atomic<bool> m_streaming{false};
    std::thread m_thread;
};

} // namespace

HRESULT createDeviceFilter(DeviceRole role, std::uint32_t devInst, const std::string& controlPath,
                           const IID& iid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    auto stream = DeviceStream::open(devInst, controlPath);
    if (!stream)
        return VFW_E_NO_CAPTURE_HARDWARE;
    // The filter starts with one reference, given back after the query: on success the caller's is
    // the one left, and a refused interface destroys the filter.
    auto* filter = new DeviceFilter(role, std::move(stream));
    HRESULT result = filter->QueryInterface(iid, object);
    filter->Release();
    return result;
}

} // namespace platform::media
