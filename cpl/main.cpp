// Arcus12Cpl: the control panel. One instance per machine; it finds the interface in whichever
// mode it is in, sets its outputs, explains the device's state and lives in the notification
// area. What it does is written to standard output a line each, and its result at the end; a
// script (--script FILE) plays input into it as the galleries' scripts do.

#include "cpl/arcus12app.h"
#include "cpl/arcus12sheet.h"
#include "platform/debuglog/debuglog.h"
#include "platform/machine/machine.h"
#include "platform/qt/scriptplayer.h"

#include <QApplication>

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
                      char C | wait MS | screenshot FILE.png | close
                      tray left|right                 (a click on the notification-area icon)
                      menu ITEM                       (an item of the open menu, e.g. "Hide")
                      file PATH                       (the answer of the next file dialog: a
                                                       Windows path; "file" alone cancels it)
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
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName("Arcus12Cpl");
    // Hidden in the notification area the program goes on; only its window's end ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    std::string scriptFile;
    if (!parseOptions(argc, argv, scriptFile)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::vector<platform::script::ScriptStep> steps;
    std::string error;
    std::vector<platform::script::CommandCheck> commands;
    for (auto extra : {platform::qt::notificationCommands(), platform::qt::dialogCommands()})
        commands.insert(commands.end(), extra.begin(), extra.end());
    if (!scriptFile.empty() && !platform::script::readScriptFile(scriptFile, steps, error, commands)) {
        std::fprintf(stderr, "Arcus12Cpl: %s\n", error.c_str());
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    cpl::CArcus12App app;
    app.setReport(stdout);
    if (!app.InitInstance())
        return 0;
    std::unique_ptr<platform::qt::ScriptPlayer> player;
    app.beforeRun = [&](cpl::CArcus12Sheet& sheet) {
        if (scriptFile.empty())
            return;
        player = std::make_unique<platform::qt::ScriptPlayer>(&sheet, std::move(steps), "Arcus12Cpl", stderr);
        player->start();
    };
    int result = app.Run();
    std::printf("result %d\n", result);
    player.reset();
    app.ExitInstance();
    return player && player->failed() ? 1 : 0;
}
