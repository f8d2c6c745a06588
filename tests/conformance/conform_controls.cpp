// conform_controls: message sequences against each control class, dialogs, property sheets and
// menus, each answer printed beside the one the system's controls give (answers.h). Built for
// Linux against the platform's own controls and for Windows against the system's.

#include "platform/com/module.h"
#include "platform/controls/commctrl.h"
#include "platform/machine/machine.h"
#include "tests/conformance/controls_cases.h"

#include <cstdio>

int main(int argc, char** argv) {
    platform::Machine::boot(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // What a program does before it makes common controls and rich edits.
    platform::INITCOMMONCONTROLSEX init;
    init.dwICC = platform::ICC_WIN95_CLASSES;
    platform::initCommonControlsEx(init);
    (void)platform::loadLibrary("riched20.dll");
    using namespace conformance::controls;
    parent();
    runButtons();
    runStatics();
    runEdits();
    runLists();
    runCommonControls();
    runRichEdit();
    runDialogs();
    runMenus();
    return finish();
}
