/*
 * Pairs each hardware page type with a test of whether a device calls for it, in one constant
 * table.
 */
#include "asio/panel/kzhardwarepages.h"

#include "asio/kzaudiodevice.h"
#include "asio/panel/kzcontrolspage.h"
#include "asio/panel/kzquillenpage.h"
#include "asio/panel/kztarvopage.h"

#include <array>

namespace {

// Asks by a trial read whose block is thrown away; the page reads its own in rebuild.
bool answersBlock(KzAudioDevice& device) {
    kzaudio::HardwareBlock block{};
    return device.getHardwareBlock(block);
}

bool isTarvo(KzAudioDevice& device) {
    return device.isKind(int32_t(KzDeviceKind::TarvoUnit4)) ||
           device.isKind(int32_t(KzDeviceKind::TarvoUnit5));
}

bool isQuillen(KzAudioDevice& device) {
    return device.isKind(int32_t(KzDeviceKind::QuillenMixer));
}

template <class Page> KzHardwarePage* create(KzTabCtrl* tabs, KzDeviceManager* manager, int32_t kind) {
    return new Page(tabs, manager, kind);
}

constexpr std::array<KzHardwarePageKind, 3> kKinds{{
    {answersBlock, create<KzControlsPage>},
    {isTarvo, create<KzTarvoPage>},
    {isQuillen, create<KzQuillenPage>},
}};

} // namespace

// The table has static storage, so the span stays valid after the call.
std::span<const KzHardwarePageKind> kzHardwarePageKinds() {
    return kKinds;
}
