#pragma once

// KzFamilyPage: what the two device-family pages (Tarvo, Quillen) share: the mixer of the current
// device is bound while the page is shown and let go when it is hidden, its preset saved to the
// registry then, and when the page goes with the panel while still bound. dropMixer forgets the
// binding without saving when the devices change, and binds again if the page is on screen.
//
// The page keeps the device by number (KzBoundDevice) and takes the mixer from it for each action,
// so a device pulled out is never reached through the page, even before the panel hears of it.
//
// Ownership: the manager is borrowed; mixers belong to their devices. Threads: the panel's thread.

#include "asio/panel/kzbounddevice.h"
#include "asio/panel/kzhardwarepage.h"

class KzAudioDevice;

class KzFamilyPage : public KzHardwarePage {
public:
    enum Family : int32_t { Tarvo, Quillen };

    KzFamilyPage(int32_t textId, KzTabCtrl* tabs, KzDeviceManager* manager, int32_t kind, Family family);
    ~KzFamilyPage() override;

    void dropMixer();
    // A mixer is bound.
    bool hasMixer() const { return m_bound.isBound(); }

    // KzHardwarePage
    void deviceChanged() override { dropMixer(); }
    void devicesRefreshed() override { dropMixer(); }

    void onShow(bool visible) override;

protected:
    // Shows the bound mixer's state, or every control disabled without one.
    virtual void refreshPage() = 0;
    // The bound device while it is listed; empty otherwise.
    KzHeldDevice holdBound() const { return m_bound.hold(*m_manager); }

private:
    bool hasFamilyMixer(const KzAudioDevice& device) const;
    void saveMixer();

    KzDeviceManager* m_manager;
    KzBoundDevice m_bound;
    Family m_family;
};
