// KzAsioDriver: lifetime, the two IUnknown tables, construction from the settings and init.

#include "asio/kzasiodriver.h"

#include "asio/kzaudiodevice.h"
#include "asio/kzbytespersample.h"
#include "asio/kzdriverid.h"
#include "asio/kzdriversettings.h"
#include "asio/kzserverstate.h"

#include <cstring>
#include <new>

using namespace platform;

namespace {

// Creates and destroys the driver object and gives it its COM identity. The constructor turns the
// stored settings into a performance mode and first buffer, latency and sleep figures; init then
// builds the device manager once and takes rate and channel counts from the current device, or
// falls back to simulated stereo. Calls on the IASIO table go to m_owner, while Inner holds the
// reference count and deletes the driver when it reaches zero. Destruction ends the worker before
// the manager is deleted, because the worker reaches its device through the manager.
void describeClockSource(ASIOClockSource& source, int32_t index, const char* name) {
    source.index = index;
    source.associatedChannel = -1;
    source.associatedGroup = -1;
    source.isCurrentSource = ASIOFalse;
    // The entries start zeroed and the copy stops one byte short, so the last byte remains a
    // terminator even for a name that fills the field.
    std::strncpy(source.name, name, sizeof source.name - 1);
}

} // namespace

HRESULT KzAsioDriver::createInstance(IUnknown* outer, const IID& iid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // An aggregating object needs the non-delegating IUnknown to control this object's lifetime;
    // any other interface would count on the outer object instead.
    if (outer && iid != IID_IUnknown)
        return E_NOINTERFACE;
    auto* driver = new (std::nothrow) KzAsioDriver(outer);
    if (!driver)
        return E_OUTOFMEMORY;
    // One reference across the query, so that a refused query destroys the object.
    driver->m_inner.AddRef();
    HRESULT result = driver->m_inner.QueryInterface(iid, object);
    // After a successful query the count goes from 2 to 1, the caller's reference. After a refused
    // one it goes from 1 to 0 and the driver is gone, so it must not be touched below.
    driver->m_inner.Release();
    return result;
}

// The outer object is kept without AddRef, as COM aggregation requires: a counted reference would
// make a cycle that keeps both objects alive.
KzAsioDriver::KzAsioDriver(IUnknown* outer)
    : m_owner(outer ? outer : static_cast<IUnknown*>(&m_inner)), m_settingsKey(kSettingsKeyPath) {
    kzserver::objectCreated();
    KzDriverSettings settings = loadDriverSettings(m_settingsKey);
    m_dithering.store(settings.dithering);
    m_resolution = settings.resolution;
    m_performanceMode = settings.performanceMode;
    applyPerformanceMode(m_performanceMode, m_mode);

    int32_t bufferSize = m_mode.bufferSize;
    m_bufferSize.store(bufferSize);
    // Starting figures, 512 and 256 for a buffer of 256 frames; they stand until updateLatencies
    // gets an answer from a device.
    m_inputLatency.store(2 * bufferSize);
    m_outputLatency.store(bufferSize);
    m_sleepInterval.store(computeSleepInterval(bufferSize, m_sampleRate));
    m_clock.resetClock(0, 0, 0);

    // The table points at the KzHostBuffer objects, not at their sample memory, so allocating and
    // releasing buffers leaves it valid.
    for (int list = 0; list < 4; ++list)
        for (int k = 0; k < kMaxChannels; ++k)
            m_bufferTable[list][k] = &m_buffers[list][k];

    describeClockSource(m_clockSources[0], 0, "external");
    describeClockSource(m_clockSources[1], 1, "internal");
    m_clockSources[0].isCurrentSource = ASIOTrue;
}

KzAsioDriver::~KzAsioDriver() {
    stop();
    disposeBuffers(); // waits for the worker's end
    // Devices close and the hidden window goes with the manager.
    delete m_deviceManager;
    m_deviceManager = nullptr;
    kzserver::objectDestroyed();
}

HRESULT KzAsioDriver::Inner::QueryInterface(const IID& iid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    IUnknown* answer = nullptr;
    // By ASIO convention a host passes the driver's class ID as the interface ID to get IASIO.
    if (iid == kArcusDriverClsid)
        answer = static_cast<IASIO*>(&m_driver);
    else if (iid == IID_IUnknown)
        answer = this;
    if (!answer)
        return E_NOINTERFACE;
    // Called through the pointer handed out, so the reference lands where its Release will: on the
    // owner for IASIO, on the driver's own count for IUnknown.
    answer->AddRef();
    *object = answer;
    return S_OK;
}

ULONG KzAsioDriver::Inner::AddRef() {
    return m_driver.m_references.fetch_add(1) + 1;
}

ULONG KzAsioDriver::Inner::Release() {
    ULONG left = m_driver.m_references.fetch_sub(1) - 1;
    if (left != 0)
        return left;
    // Calls made while the object is destroyed must not reach zero a second time.
    m_driver.m_references.store(1);
    delete &m_driver;
    // This Inner was a member of the deleted driver, so no member may be read from here on.
    return 0;
}

HRESULT KzAsioDriver::QueryInterface(const IID& iid, void** object) {
    return m_owner->QueryInterface(iid, object);
}
ULONG KzAsioDriver::AddRef() {
    return m_owner->AddRef();
}
ULONG KzAsioDriver::Release() {
    return m_owner->Release();
}

ASIOBool KzAsioDriver::init(void* systemHandle) {
    kzserver::setSystemHandle(systemHandle);
    if (!m_initialised)
        runInitSequence();
    return ASIOTrue;
}

void KzAsioDriver::runInitSequence() {
    std::strncpy(m_errorText, "USB hardware not found.", sizeof m_errorText - 1);
    if (!m_deviceManager) {
        m_deviceManager = new KzDeviceManager(*this);
        // m_initialised is still false on the first init, so a resyncDevice arriving during the
        // scan compares nothing and asks for no reset.
        m_deviceManager->scan(0, false);
    }
    m_inputs = 0;
    m_outputs = 0;
    m_outputsSimulated = false;
    KzHeldDevice device = holdCurrentDevice();
    kzaudio::DeviceInfo info{};
    // A device that is present but does not answer takes neither branch: the rate stays, inputs
    // remain 0 and the outputs become simulated below.
    if (device && device->getInfo(info)) {
        adoptDevice(*device.get());
    } else if (!device) {
        // No interface: stereo at 44100 Hz with outputs that go nowhere, so hosts can still start.
        m_sampleRate = 44100.0;
        m_inputs = 2;
        m_outputs = 2;
        m_mode.transferLength = 5;
        m_outputsSimulated = true;
        setCurrentClockSource(0);
    }
    if (m_outputs == 0) {
        m_outputs = 2;
        m_outputsSimulated = true;
    }
    updateLatencies(false);
    m_initialised = true;
}

// Rounds odd counts up and caps at 8: 0 stays 0, 3 becomes 4, 7 becomes 8 and 10 becomes 8.
int32_t KzAsioDriver::reportedCount(uint32_t deviceCount) {
    // Hosts expect stereo pairs; the tables hold kMaxChannels.
    uint32_t even =
        deviceCount > uint32_t(kMaxChannels) ? uint32_t(kMaxChannels) : deviceCount + (deviceCount & 1);
    return static_cast<int32_t>(even);
}

void KzAsioDriver::adoptDevice(KzAudioDevice& device) {
    kzaudio::DeviceInfo info{};
    device.getInfo(info);
    m_sampleRate = static_cast<double>(info.sampleRate);
    m_inputs = reportedCount(info.inputChannels);
    m_outputs = reportedCount(info.outputChannels);
    if (device.isKind(int32_t(KzDeviceKind::ShortTransfer)) && m_mode.transferLength > 5)
        m_mode.transferLength = 5;
    // The kernel driver moves at most 4096 bytes per transfer.
    uint64_t bytesPerMs =
        (uint64_t(info.inputChannels) * kzBytesPerSample(info.inputBitDepth) * info.sampleRate +
         uint64_t(info.outputChannels) * kzBytesPerSample(info.outputBitDepth) * info.sampleRate) /
        1000;
    // With 8 inputs and 2 outputs of 3 bytes at 48000 Hz, bytesPerMs is 1440; a length of 5 drops
    // to 2, since 3 would need 4320 bytes. It never goes below 1, even if that exceeds the limit.
    while (m_mode.transferLength > 1 && bytesPerMs * uint64_t(m_mode.transferLength) > 4096)
        --m_mode.transferLength;
    device.setTransferLength(uint32_t(m_mode.transferLength));
    int32_t source = device.getClockSource();
    if (source == 0 || source == 1)
        setCurrentClockSource(source);
}

void KzAsioDriver::setCurrentClockSource(int index) {
    m_clockSources[0].isCurrentSource = index == 0 ? ASIOTrue : ASIOFalse;
    m_clockSources[1].isCurrentSource = index == 1 ? ASIOTrue : ASIOFalse;
}

// Takes the buffer size, rate and input latency as they stand, so callers update those first.
void KzAsioDriver::resetClock() {
    m_clock.resetClock(m_bufferSize.load(std::memory_order_relaxed), integerRate(),
                       m_inputLatency.load(std::memory_order_relaxed));
}

void KzAsioDriver::setDithering(bool on) {
    if (m_dithering.exchange(on, std::memory_order_relaxed) == on)
        return;
    m_settingsKey.writeDword("UseDithering", on ? 1 : 0);
}
