// Setup.exe: installs the Arcus 12 USB driver package from the folder it is started in, or, with
// the arguments the installation stored in its uninstall entry ("/u /i<identity> /r<key name>"),
// removes it again. `--script FILE` plays the galleries' script language into the dialog (tests and
// the demo). Whatever it is asked to do, it first takes back the work of a Setup that was killed
// before it had finished (recovery.h).
//
// Exit status: 0 when the dialog's work was done, 1 when it ended otherwise (an error, the user
// declined, or an uninstall request that was not complete), 2 for a script that cannot be read or
// played.

#include "setup/setupapp.h"

#include "platform/machine/machine.h"

int main(int argc, char** argv) {
    platform::Machine::boot(argc, argv);
    setup::CSetupApp app;
    app.SetArguments(argc, argv);
    return fw::runApplication(app);
}
