#include "setup/progressanimation.h"

#include "framework/application.h"
#include "platform/controls/button.h"
#include "platform/time/time.h"

namespace setup {

void animateWhileRunning(const InstallThread& worker, const MessageSink& sink,
                         const fw::CProgressCtrl& progress, std::uint32_t stepMs) {
    int counter = 0;
    while (worker.running()) {
        if (!sink.paused.load()) {
            progress.SetPos(counter);
            counter = counter == 99 ? 0 : counter + 1;
        }
        fw::PumpWaitingMessages();
        platform::sleepMs(stepMs);
    }
    fw::PumpWaitingMessages();
}

void setDefaultButton(const fw::CButton& button, bool isDefault) {
    button.SendMessage(platform::BM_SETSTYLE,
                       isDefault ? platform::BS_DEFPUSHBUTTON : platform::BS_PUSHBUTTON, 1);
}

} // namespace setup
