// kzgallery: a dialog holding one of every toolkit control, run modally. Each notification that
// reaches the dialog is printed as a line, and the modal result at the end. Headless: a script
// (--script FILE) plays input into it and takes screenshots.

#include "asio/resources/kzpanelres.h"
#include "kztools/inc/kzbytebuffer.h"
#include "kztools/inc/kzcontrolfactory.h"
#include "kztools/inc/kzresourcestore.h"
#include "platform/debuglog/debuglog.h"
#include "platform/machine/machine.h"
#include "platform/script/windowscript.h"
#include "tools/kzgallery/gallery.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Reads the options and an optional script, loads the packed resources into a store and runs a
// GalleryDialog on that store. Bad options or a script that cannot be read end the program with
// status 2, and resources that do not load with 1, in both cases before the dialog exists. With
// --list-controls the dialog prints its controls without going modal; otherwise a script with
// steps gets a player, started just before the modal loop.
constexpr const char* kUsage =
    R"USAGE(usage: kzgallery [--machine DIR] [--debug] [--list-controls] [--script FILE]

Shows a dialog with one of every toolkit control and prints each notification reaching it, then
the modal result ("result N").

  --list-controls   print each control's id, class and rect (x y width height) and stop
  --script FILE     play FILE's commands into the dialog, one a line:
                      click|press|move|release|dblclick X Y
                      key NAME [shift] [ctrl] [alt]   (Left Right Up Down PageUp PageDown Home End
                                                       Delete Backspace Enter Escape Tab Space F4)
                      char C | wait MS | screenshot FILE.png | close
)USAGE";

struct Options {
    bool list = false;
    std::string script;
};

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--debug") == 0)
            platform::setDebugEcho(true);
        else if (std::strcmp(argv[i], "--list-controls") == 0)
            options.list = true;
        else if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc)
            options.script = argv[++i];
        else
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Has to run before parseOptions, which has no branch for --machine and would refuse it.
    platform::Machine::boot(argc, argv);
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::vector<platform::script::ScriptStep> steps;
    std::string error;
    if (!options.script.empty() && !platform::script::readScriptFile(options.script, steps, error)) {
        std::fprintf(stderr, "kzgallery: %s\n", error.c_str());
        return 2;
    }

    kzRegisterControlFactory();
    // Declared before the dialog, which is given its address, so that the store is destroyed after
    // the dialog.
    KzResourceStore store;
    KzByteBuffer packed;
    xgf_buildResources(packed);
    if (!store.load(packed)) {
        std::fprintf(stderr, "kzgallery: the packed resources do not load\n");
        return 1;
    }
    // Line buffering sends each notification out as it is printed, even into a pipe or file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    GalleryDialog dialog(&store, stdout);
    if (options.list) {
        dialog.listControls(stdout);
        return 0;
    }
    std::unique_ptr<WindowScriptPlayer> player;
    // A script without steps makes no player, and the dialog then runs as if no script had been
    // given.
    if (!steps.empty()) {
        player = std::make_unique<WindowScriptPlayer>(std::move(steps), "kzgallery", stderr);
        player->start();
    }
    int32_t result = dialog.doModal();
    // The dialog's own number is only printed; the exit status depends on the player alone.
    std::printf("result %d\n", result);
    return player && player->failed() ? 1 : 0;
}
