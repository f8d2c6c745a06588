// Arcus12Cpl: the control panel. One instance per machine; it finds the interface in whichever
// mode it is in, sets its outputs, explains the device's state and lives in the notification
// area. What it does is written to standard output a line each, and its result at the end; a
// script (--script FILE) plays input into it as the galleries' scripts do.

#include "cpl/arcus12app.h"

#include "framework/application.h"

#include "platform/debuglog/debuglog.h"
#include "platform/machine/machine.h"
#include "platform/script/windowscript.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr const char* kUsage = R"USAGE(usage: Arcus12Cpl [--machine DIR] [--debug] [--script FILE]

The control panel of the ARCUS 12 USB. It prints what it does, a line each (caption, pages
enabled, page shown, the notification-area menu, the Update page's messages as list "TEXT" and its
progress as progress N), and "result N" when its window ends.

  --script FILE     play FILE's commands into the window in front, one a line:
                      click|press|move|release|dblclick X Y
                      key NAME [shift] [ctrl] [alt]   (Left Right Up Down PageUp PageDown Home End
                                                       Delete Backspace Enter Escape Tab Space F4)
                      char C | text TEXT | wait MS | screenshot FILE.png | close
                      tray left|right                 (a click on the notification-area icon)
                      menu ITEM                       (an item of the open menu, e.g. "Hide")
                      file PATH                       (answers the open file dialog in front with
                                                       a Windows path; "file" alone cancels it)
                      color R G B                     (answers the colour chooser in front)
                      command ID                      (a click on the button ID, shown or hidden:
                                                       1002 Load, 1004 Verify on the Update page)
                      waitfor ID MS                   (until the button ID is enabled again, at
                                                       most MS milliseconds: an update has ended)
)USAGE";

bool parseOptions(int argc, char** argv, std::string& script) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--debug") == 0)
            platform::setDebugEcho(true);
        else if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc)
            script = argv[++i];
        else
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    platform::Machine::boot(argc, argv);
    std::string scriptFile;
    if (!parseOptions(argc, argv, scriptFile)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::vector<platform::script::ScriptStep> steps;
    std::string error;
    if (!scriptFile.empty() &&
        !platform::script::readScriptFile(scriptFile, steps, error, WindowScriptPlayer::extraCommands())) {
        std::fprintf(stderr, "Arcus12Cpl: %s\n", error.c_str());
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    cpl::CArcus12App app;
    app.SetArguments(argc, argv);
    app.setReport(stdout);
    // Plays from the main window's loop on, whichever window is in front then.
    std::unique_ptr<WindowScriptPlayer> player;
    app.beforeRun = [&](cpl::CArcus12Sheet&) {
        if (steps.empty())
            return;
        player = std::make_unique<WindowScriptPlayer>(std::move(steps), "Arcus12Cpl", stderr);
        player->start();
    };
    int exitCode = fw::runApplication(app);
    return player && player->failed() ? 1 : exitCode;
}
