// conform_controls: message sequences against each control class, dialogs, property sheets and
// menus, each answer printed beside the one the system's controls give (answers.h). Built for
// Linux against the platform's own controls and for Windows against the system's.

#include "platform/machine/machine.h"
#include "tests/conformance/controls_cases.h"

#include <cstdio>

int main(int argc, char** argv) {
    platform::Machine::boot(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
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
