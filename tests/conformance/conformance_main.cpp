// The control conformance program: message sequences against each control class, dialogs, property
// sheets and menus, one answer a line. Built for Linux against the platform's own controls and for
// Windows against the system's, the two must print the same lines.

#include "tests/conformance/conformance.h"

#include <cstdio>

int main() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    conformance::parent();
    conformance::runButtons();
    conformance::runStatics();
    conformance::runEdits();
    conformance::runLists();
    conformance::runCommonControls();
    conformance::runRichEdit();
    conformance::runDialogs();
    conformance::runMenus();
    std::printf("end\n");
    return 0;
}
