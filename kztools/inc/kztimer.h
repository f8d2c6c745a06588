#pragma once

// KzTimer: a system timer without window that calls a listener. The toolkit's timer callback finds
// the timer through a process-wide registry ordered by system timer id.
//
// Threads: a timer is started, stopped and fires on one thread, the one running the dialog's
// message loop (callbacks arrive through that thread's message loop). The registry itself may be
// used by timers of several threads.
//
// Ownership: the timer does not own its listener; the listener must outlive the running timer.
// A timer stops itself when it is destroyed. The registry holds a reference while it runs.

#include "kztools/inc/kzobject.h"
#include "platform/base/callconv.h"

#include <cstdint>

class KzTimerListener {
public:
    virtual void onTimer(int32_t code) = 0;

protected:
    ~KzTimerListener() = default;
};

class KzTimer : public KzObject {
public:
    KzTimer() = default;
    ~KzTimer() override;
    KzTimer(const KzTimer&) = delete;
    KzTimer& operator=(const KzTimer&) = delete;

    // Orders by system timer id: the registry's key.
    int32_t compare(const KzObject& other) const override;
    bool equals(const KzObject& other) const override;

    // Refused (false) while running. code is the event number passed back to onTimer.
    bool setListener(KzTimerListener* listener, int32_t code);
    // Needs a listener and a stopped timer. A non-repeating timer stops before it calls onTimer.
    bool startTimer(uint32_t milliseconds, bool repeating);
    void stopTimer();
    bool isRunning() const { return m_running != 0; }
    bool isRepeating() const { return m_repeating != 0; }

    int32_t code() const { return m_code; }
    uintptr_t systemId() const { return m_systemId; }

    // Running timers in the registry; for diagnostics and tests.
    static int32_t registeredCount();

private:
    static void PLATFORM_CALLBACK timerProc(uintptr_t window, uint32_t message, uintptr_t timerId,
                                            uint32_t time);
    void fire();

    KzTimerListener* m_listener = nullptr;
    int32_t m_code = 0;
    uint8_t m_running = 0;
    uint8_t m_repeating = 0;
    uintptr_t m_systemId = 0;
};
