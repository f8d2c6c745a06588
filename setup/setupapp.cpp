/*
 * Takes the program from its command line to an exit status. InitInstance first reads the script,
 * so that a bad one ends the run before any setup work is touched, then rolls back interrupted
 * work, and only after that interprets the command and opens a dialog. Script steps move into
 * whichever dialog runs, and the dialog's results are copied into locals that decide on a restart
 * and the status.
 */
#include "setup/setupapp.h"

#include "platform/com/module.h"
#include "platform/controls/commctrl.h"
#include "platform/process/commandline.h"
#include "platform/script/script.h"
#include "platform/script/windowscript.h"
#include "setup/commandline.h"
#include "setup/dialogsink.h"
#include "setup/installer.h"
#include "setup/messages.h"
#include "setup/recovery.h"
#include "setup/setupdialog.h"
#include "setup/uninstalldialog.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace setup {

namespace {

// Runs the dialog modally with the script, if any, playing into it; false when the script failed.
bool runDialog(fw::CDialog& dialog, std::vector<platform::script::ScriptStep> steps) {
    std::unique_ptr<WindowScriptPlayer> player;
    if (!steps.empty()) {
        player = std::make_unique<WindowScriptPlayer>(std::move(steps), "Setup", stderr);
        player->start();
    }
    dialog.DoModal();
    // Without a script there is no player, which counts as success.
    return !player || !player->failed();
}

void reboot() {
    if (!RebootSystem())
        showSetupMessage(0, kMsgRebootFailed, platform::mb::kOk | platform::mb::kIconWarning);
}

} // namespace

CSetupApp::CSetupApp() : fw::CApplication(kCaption) {}

bool CSetupApp::InitInstance() {
    std::string arguments = argumentsOf(platform::getCommandLine());
    std::string scriptFile = takeScriptOption(arguments);
    std::vector<platform::script::ScriptStep> steps;
    std::string error;
    if (!scriptFile.empty() &&
        !platform::script::readScriptFile(scriptFile, steps, error, WindowScriptPlayer::extraCommands())) {
        std::fprintf(stderr, "Setup: %s: %s\n", scriptFile.c_str(), error.c_str());
        m_exitCode = 2;
        return false;
    }
    platform::INITCOMMONCONTROLSEX controls;
    controls.dwICC = platform::ICC_PROGRESS_CLASS;
    // The progress bar's window class has to be registered before a dialog containing one is
    // created.
    platform::initCommonControlsEx(controls);
    std::string module = platform::getModuleFileName(nullptr);
    // Before anything else: the work of a Setup that was killed on the way is taken back.
    if (RecoverInterruptedSetups(module) > 0)
        showSetupMessage(0, kMsgRecovered, platform::mb::kOk | platform::mb::kIconInformation);
    SetupCommand command = parseCommandLine(arguments);
    // Quitting here leaves the exit status at its initial 1.
    if (command.mode == StartMode::Quit)
        return false;
    bool done = false, scriptOk = true, rebootRequested = false;
    if (command.mode == StartMode::Setup) {
        // The dialog lives only in this block: its destructor, which joins the worker, has run
        // before a restart is requested.
        SetupDialog dialog(module);
        scriptOk = runDialog(dialog, std::move(steps));
        done = dialog.finished();
        rebootRequested = dialog.rebootRequested();
    } else {
        UninstallDialog dialog(module);
        scriptOk = runDialog(dialog, std::move(steps));
        done = dialog.finished();
        rebootRequested = dialog.rebootRequested();
    }
    if (rebootRequested)
        reboot();
    // A failed script outranks the dialog's result: 2 even after a finished installation,
    // otherwise 0 when finished and 1 when not.
    m_exitCode = !scriptOk ? 2 : done ? 0 : 1;
    return false;
}

} // namespace setup
