/*
 * Keeps one open connection to a kernel audio driver per device instance and counts the filters
 * streaming through it. open finds a live stream in a registry of weak pointers or makes one,
 * registering the exchange area under a token. The first start clears that area and sends the
 * token with the streaming command; later starts and stops only move the count until the last stop
 * ends streaming. A mutex guards the registry, while the count relies on start and stop staying on
 * one thread.
 */
#include "platform/media/devicestream.h"

#include "platform/base/lasterror.h"
#include "platform/base/winerror.h"
#include "platform/devices/deviceio.h"
#include "platform/kernel/addresstoken.h"
#include "platform/kernel/event.h"
#include "platform/kzaudio/kzring.h"
#include "platform/media/interfaces.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace platform::media {

namespace {

std::mutex g_mutex;
// Callers hold g_mutex. The map is never deleted, so a stream destroyed during process exit still
// finds it.
std::map<std::uint32_t, std::weak_ptr<DeviceStream>>& openStreams() {
    static auto* streams = new std::map<std::uint32_t, std::weak_ptr<DeviceStream>>; // the process's
    return *streams;
}

constexpr auto kRelaxed = std::memory_order_relaxed;

} // namespace

std::shared_ptr<DeviceStream> DeviceStream::open(std::uint32_t devInst, const std::string& controlPath) {
    std::lock_guard lock(g_mutex);
    if (auto existing = openStreams()[devInst].lock())
        return existing;
    std::shared_ptr<DeviceStream> s(new DeviceStream);
    s->m_devInst = devInst;
    s->m_control = createFile(controlPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (s->m_control == INVALID_HANDLE_VALUE)
        return nullptr;
    std::uint32_t returned = 0;
    if (!deviceIoControl(s->m_control, kzaudio::IOCTL_KZ_GET_INFO, nullptr, 0, &s->m_info, sizeof s->m_info,
                         &returned, nullptr) ||
        returned != sizeof s->m_info)
        return nullptr;
    s->m_stream = createFile(controlPath + "\\IO", GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    s->m_event = createEvent(false, false);
    if (s->m_stream == INVALID_HANDLE_VALUE || !s->m_event)
        return nullptr;
    s->m_area = std::make_unique<kzaudio::StreamExchangeArea>();
    // The streaming command carries this token in place of a pointer, so the area keeps one
    // address until the destructor releases the token.
    s->m_areaToken = registerAddressToken(s->m_area.get(), sizeof(kzaudio::StreamExchangeArea));
    openStreams()[devInst] = s;
    return s;
}

DeviceStream::~DeviceStream() {
    // Streaming ends before the token, the files and the event go, since the stop command needs
    // the stream file and the driver was given the other two.
    while (m_users > 0)
        stop();
    if (m_areaToken)
        releaseAddressToken(m_areaToken);
    for (Handle h : {m_stream, m_control})
        if (h != INVALID_HANDLE_VALUE)
            closeHandle(h);
    if (m_event)
        closeHandle(m_event);
    std::lock_guard lock(g_mutex);
    auto it = openStreams().find(m_devInst);
    // This stream's own weak pointer has expired by now; a live one belongs to a newer stream of
    // the same device and stays.
    if (it != openStreams().end() && it->second.expired())
        openStreams().erase(it);
}

HRESULT DeviceStream::start() {
    // A second filter joins without a reset, which would wipe rings already in use.
    if (m_users > 0) {
        ++m_users;
        return S_OK;
    }
    kzaudio::StreamExchangeArea& a = *m_area;
    kzaudio::ringReset(a.output);
    kzaudio::ringReset(a.input);
    a.elapsedMs.store(0, kRelaxed);
    a.pacing.store(0, kRelaxed);
    a.deviceState.store(0, kRelaxed);
    a.discardFlag.store(0, kRelaxed);
    a.discardCount.store(0, kRelaxed);
    a.event.store(m_event, kRelaxed);
    // Output plays once one transfer's frames are there: the least the device can start with.
    std::uint32_t transferFrames =
        m_info.sampleRate * std::max<std::uint32_t>(m_info.transferLengthMs, 1) / 1000;
    // At 48000 Hz and 5 ms this is 240 frames; a transfer length of 0 counts as 1 ms.
    a.startLevel.store(std::int32_t(transferFrames), kRelaxed);
    kzaudio::StreamingCommand command{1, {}, m_areaToken};
    std::uint32_t returned = 0;
    // A failed start leaves the count at 0, so it needs no matching stop.
    if (!deviceIoControl(m_stream, kzaudio::IOCTL_KZ_SET_STREAMING, nullptr, 0, &command, sizeof command,
                         &returned, nullptr))
        return lastError() == ERROR_BUSY ? VFW_E_DEVICE_IN_USE : VFW_E_NO_CAPTURE_HARDWARE;
    m_users = 1;
    return S_OK;
}

void DeviceStream::stop() {
    if (m_users == 0 || --m_users > 0)
        return;
    kzaudio::StreamingCommand command{0, {}, 0};
    std::uint32_t returned = 0;
    deviceIoControl(m_stream, kzaudio::IOCTL_KZ_SET_STREAMING, nullptr, 0, &command, sizeof command,
                    &returned,
                    nullptr); // a device that is gone has stopped already
}

bool DeviceStream::gone() const {
    return m_area->deviceState.load(std::memory_order_acquire) == kzaudio::kDeviceStateGone;
}

} // namespace platform::media
