// Setup.exe: installs the Arcus 12 USB driver package from the folder it is started in, or, with
// the arguments the installation stored in its uninstall entry ("/u /i<identity> /r<key name>"),
// removes it again. `--script FILE` plays the galleries' script language into the dialog (tests and
// the demo). Whatever it is asked to do, it first takes back the work of a Setup that was killed
// before it had finished (recovery.h).
//
// Exit status: 0 when the dialog's work was done, 1 when it ended otherwise (an error, the user
// declined, or an uninstall request that was not complete), 2 for a script that cannot be read.

#include "platform/com/module.h"
#include "platform/machine/machine.h"
#include "platform/process/commandline.h"
#include "platform/qt/messagebox.h"
#include "platform/qt/scriptplayer.h"
#include "setup/commandline.h"
#include "setup/installer.h"
#include "setup/messages.h"
#include "setup/recovery.h"
#include "setup/setupdialog.h"
#include "setup/uninstalldialog.h"

#include <QApplication>

#include <cstdio>
#include <memory>

namespace {

// Runs the dialog modally with the script, if any, playing into it; false when the script failed.
bool runDialog(QDialog& dialog, const std::vector<platform::script::ScriptStep>& steps) {
    std::unique_ptr<platform::qt::ScriptPlayer> player;
    if (!steps.empty()) {
        player = std::make_unique<platform::qt::ScriptPlayer>(&dialog, steps, "Setup", stderr);
        player->start();
    }
    dialog.exec();
    return !player || !player->failed();
}

void reboot() {
    if (!setup::RebootSystem())
        platform::qt::messageBox(nullptr, setup::kMsgRebootFailed, setup::kCaption,
                                 platform::mb::kOk | platform::mb::kIconWarning);
}

} // namespace

int main(int argc, char** argv) {
    platform::Machine::boot(argc, argv);
    std::string arguments = setup::argumentsOf(platform::getCommandLine());
    std::string scriptFile = setup::takeScriptOption(arguments);
    std::vector<platform::script::ScriptStep> steps;
    std::string error;
    if (!scriptFile.empty() && !platform::script::readScriptFile(scriptFile, steps, error)) {
        std::fprintf(stderr, "Setup: %s: %s\n", scriptFile.c_str(), error.c_str());
        return 2;
    }
    QApplication app(argc, argv);
    std::string module = platform::getModuleFileName(nullptr);
    // Before anything else: the work of a Setup that was killed on the way is taken back.
    if (setup::RecoverInterruptedSetups(module) > 0)
        platform::qt::messageBox(nullptr, setup::kMsgRecovered, setup::kCaption,
                                 platform::mb::kOk | platform::mb::kIconInformation);
    setup::SetupCommand command = setup::parseCommandLine(arguments);
    if (command.mode == setup::StartMode::Quit)
        return 1;
    bool done = false, scriptOk = true, rebootRequested = false;
    if (command.mode == setup::StartMode::Setup) {
        setup::SetupDialog dialog(module);
        if (dialog.initialise()) {
            scriptOk = runDialog(dialog, steps);
            done = dialog.finished();
            rebootRequested = dialog.rebootRequested();
        }
    } else {
        setup::UninstallDialog dialog(module);
        if (dialog.initialise()) {
            scriptOk = runDialog(dialog, steps);
            done = dialog.finished();
            rebootRequested = dialog.rebootRequested();
        }
    }
    if (rebootRequested)
        reboot();
    if (!scriptOk)
        return 2;
    return done ? 0 : 1;
}
