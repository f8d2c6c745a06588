#pragma once

// KzHardwarePage: a settings-panel page that only devices with the hardware for it offer. The
// panel creates one when some present device needs it, enables it while the current device does,
// and removes it when no device needs it any more (kzhardwarepages.h lists the kinds).
//
// Threads: the panel's thread only.

#include "kztools/inc/kztabpane.h"

class KzHardwarePage : public KzTabPane {
public:
    KzHardwarePage(int32_t textId, KzTabCtrl* tabs, int32_t kind) : KzTabPane(textId, tabs), m_kind(kind) {}

    // Which row of the hardware page table made the page.
    int32_t kind() const { return m_kind; }
    // The current device changed (the panel's reinitialize).
    virtual void deviceChanged() = 0;
    // Devices arrived or left (the panel's refreshDevices).
    virtual void devicesRefreshed() = 0;
    // A change on the page needs a new driver object to apply.
    virtual bool restartNeeded() const { return false; }

private:
    int32_t m_kind;
};
