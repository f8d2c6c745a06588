// controlgallery: one dialog holding one of every control class of the platform, with the property
// sheet, the colour and file dialogs, a popup menu and a notification-area icon behind its
// buttons. Each notification reaching the dialog is printed as a line, and the result at the end.
// A script (--script FILE) plays input into whatever window is in front and takes screenshots.

#include "platform/debuglog/debuglog.h"
#include "platform/machine/machine.h"
#include "platform/script/windowscript.h"
#include "tools/controlgallery/gallery.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr const char* kUsage =
    R"USAGE(usage: controlgallery [--machine DIR] [--debug] [--script FILE]

Shows a dialog with one of every control class and prints each notification reaching it, then the
dialog's result ("result N").

  --script FILE     play FILE's commands into the window in front, one a line:
                      click|press|move|release|dblclick X Y
                      key NAME [shift] [ctrl] [alt]   (Left Right Up Down PageUp PageDown Home End
                                                       Delete Backspace Enter Escape Tab Space F4)
                      char C | text TEXT | wait MS | screenshot FILE.png | close
                      command ID | waitfor ID MS | file PATH | color R G B
                      tray left|right | menu ITEM
)USAGE";

} // namespace

int main(int argc, char** argv) {
    platform::Machine::boot(argc, argv);
    std::string script;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--debug") == 0) {
            platform::setDebugEcho(true);
        } else if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc) {
            script = argv[++i];
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    std::vector<platform::script::ScriptStep> steps;
    std::string error;
    if (!script.empty() &&
        !platform::script::readScriptFile(script, steps, error, WindowScriptPlayer::extraCommands())) {
        std::fprintf(stderr, "controlgallery: %s\n", error.c_str());
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::unique_ptr<WindowScriptPlayer> player;
    if (!steps.empty()) {
        player = std::make_unique<WindowScriptPlayer>(std::move(steps), "controlgallery", stderr);
        player->start();
    }
    std::intptr_t result = gallery::run(stdout);
    std::printf("result %d\n", static_cast<int>(result));
    return player && player->failed() ? 1 : 0;
}
