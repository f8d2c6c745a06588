#pragma once

// The kinds of hardware page, in the order their tabs are made: which devices need each and how
// each is made. The panel walks this table in updateHardwarePages and updatePageStates.
//
// Threads: the panel's thread only; the devices are held by the caller.

#include <cstdint>
#include <span>

class KzAudioDevice;
class KzDeviceManager;
class KzHardwarePage;
class KzTabCtrl;

struct KzHardwarePageKind {
    // Whether the device needs a page of this kind.
    bool (*needed)(KzAudioDevice& device);
    // A new page of this kind, added to the tab control as its last pane.
    KzHardwarePage* (*create)(KzTabCtrl* tabs, KzDeviceManager* manager, int32_t kind);
};

std::span<const KzHardwarePageKind> kzHardwarePageKinds();
