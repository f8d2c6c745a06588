// coolgallery: a skinnable sheet holding every skinned control, in a colour set chosen on the
// command line, run modally. Each thing the user does is printed as a line, and the modal result
// at the end. A script (--script FILE) plays input into it and takes screenshots.

#include "cpl/cool/coolcolorstore.h"
#include "cpl/cool/coolpresets.h"
#include "tools/coolgallery/gallery.h"

#include "framework/application.h"

#include "platform/debuglog/debuglog.h"
#include "platform/dialog/dialogcodes.h"
#include "platform/machine/machine.h"
#include "platform/script/windowscript.h"
#include "platform/window/message.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

// Turns the command line into an Options value, sets up one GallerySheet from it and runs that
// sheet until it ends. main settles the options, the script and the colour set first, so a mistake
// in them ends the program with status 2 before the sheet exists. The light point and colours then
// go into the sheet's scheme before its window is created. After that the run either lists the
// controls and stops, or goes modal, with the script player and the colour dialog's timer started
// just before the loop they act in.
constexpr const char* kUsage =
    R"USAGE(usage: coolgallery [--machine DIR] [--debug] [--colors NAME | --colors C0 C8 C4 C11 C10 MODE]
                   [--light X Y] [--color-dialog] [--list-controls] [--script FILE]

Shows a skinnable sheet with every skinned control and prints each action reaching it, then the
modal result ("result 1" when OK ended it, "result 0" otherwise).

  --colors NAME     a built-in colour set: "Midnight Blue", "Green", "Grey 1", "Black/White",
                    "Grey 2", "Hot Metal", "Producer", "- Default -", "- Random -", "- Windows -"
  --colors C0 C8 C4 C11 C10 MODE
                    five colours 0xBBGGRR (background, text, face, peak high, peak low) and a
                    render mode (1 reflections, 2 blend picture, 4 embossed tabs, 8 shades)
  --light X Y       the sheet's light point (default 120 40)
  --color-dialog    open the colour settings dialog at once
  --list-controls   print each control's id, class and rect (x y width height) and stop
  --script FILE     play FILE's commands into the window in front, one a line:
                      click|press|move|release|dblclick X Y
                      key NAME [shift] [ctrl] [alt]   (Left Right Up Down PageUp PageDown Home End
                                                       Delete Backspace Enter Escape Tab Space F4)
                      char C | text TEXT | wait MS | screenshot FILE.png | close
                      color R G B                     (answers the colour chooser in front)
)USAGE";

// A preset name is only stored during parsing; main looks it up later. When colors stays empty,
// the sheet keeps the scheme it was constructed with.
struct Options {
    std::optional<std::string> presetName;
    std::optional<cool::ColorSet> colors;
    platform::Point light{120, 40};
    bool colorDialog = false;
    bool list = false;
    std::string script;
};

// Base 0 makes strtoul read 0x as hex, a leading 0 as octal and the rest as decimal, so 0xFF8000
// and 16744448 give the same value.
bool parseColor(const char* text, std::uint32_t& value) {
    char* end = nullptr;
    unsigned long parsed = std::strtoul(text, &end, 0);
    // Empty text needs its own test, since strtoul leaves end at the terminating zero, just as
    // after a complete number. A number too large comes back as ULONG_MAX and fails the range
    // check.
    if (!*text || *end || parsed > 0xFFFFFF)
        return false;
    value = std::uint32_t(parsed);
    return true;
}

// On entry i is at the --colors word; on success it is at the last word used, so the caller's ++i
// lands on the next option.
bool parseColors(int argc, char** argv, int& i, Options& options) {
    if (i + 1 >= argc)
        return false;
    // The numeric form needs six words after --colors, the first starting with 0x: with --colors
    // at index 1, argc must be at least 8. Otherwise the next word is taken as a preset name.
    if (i + 6 < argc && std::strncmp(argv[i + 1], "0x", 2) == 0) {
        cool::ColorSet set{};
        std::uint32_t* fields[6] = {&set.background, &set.text,    &set.face,
                                    &set.peakHigh,   &set.peakLow, &set.renderMode};
        for (auto* field : fields)
            if (!parseColor(argv[++i], *field))
                return false;
        options.colors = set;
        return true;
    }
    options.presetName = argv[++i];
    return true;
}

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--debug") == 0)
            platform::setDebugEcho(true);
        else if (std::strcmp(argv[i], "--colors") == 0) {
            if (!parseColors(argc, argv, i, options))
                return false;
        } else if (std::strcmp(argv[i], "--light") == 0 && i + 2 < argc) {
            options.light = platform::Point{std::atoi(argv[i + 1]), std::atoi(argv[i + 2])};
            i += 2;
        } else if (std::strcmp(argv[i], "--color-dialog") == 0)
            options.colorDialog = true;
        else if (std::strcmp(argv[i], "--list-controls") == 0)
            options.list = true;
        else if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc)
            options.script = argv[++i];
        else
            return false;
    }
    return true;
}

// The preset of that name, as the colour dialog would apply it.
std::optional<cool::ColorSet> presetNamed(const std::string& name) {
    cool::CoolColorStore store;
    auto presets = cool::buildPresets(store, "coolgallery");
    for (const auto& preset : presets)
        if (name == preset.name)
            return preset.set;
    return std::nullopt;
}

// The timer callback has no parameter for the sheet, so main leaves the address here before it
// sets the timer.
GallerySheet* g_sheet = nullptr;

// From the sheet's loop, once it runs.
void PLATFORM_CALLBACK openColorSettings(platform::Hwnd, std::uint32_t, std::uintptr_t id, std::uint32_t) {
    // Killed before the dialog opens, so that the timer does not fire again while the dialog is
    // up.
    platform::killTimer(0, id);
    g_sheet->openColorSettings();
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
    if (!options.script.empty() && !platform::script::readScriptFile(options.script, steps, error,
                                                                     WindowScriptPlayer::extraCommands())) {
        std::fprintf(stderr, "coolgallery: %s\n", error.c_str());
        return 2;
    }
    if (options.presetName) {
        // The lookup overwrites options.colors, so a preset name wins over numeric colours from
        // another --colors, whichever came first.
        options.colors = presetNamed(*options.presetName);
        if (!options.colors) {
            std::fprintf(stderr, "coolgallery: no colour set \"%s\"\n", options.presetName->c_str());
            return 2;
        }
    }

    // Line buffering sends each action out as it is printed, even into a pipe or file. It has to
    // be set before anything is written to stdout.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    fw::CApplication app("coolgallery");
    GallerySheet sheet(stdout);
    // The sheet hears the message strings of hot controls.
    app.SetMainWnd(&sheet);
    sheet.scheme().SetLightPoint(options.light);
    // For this name the set found above goes unused and the scheme takes the system's colours
    // instead.
    if (options.presetName == std::string("- Windows -"))
        sheet.scheme().TakeSystemColors();
    else if (options.colors)
        sheet.scheme().SetColorSet(*options.colors);
    if (options.list) {
        sheet.Create();
        sheet.listControls(stdout);
        // The sheet is declared after app and so destroyed first; clearing the pointer keeps app
        // from holding a destroyed main window.
        app.SetMainWnd(nullptr);
        return 0;
    }
    std::unique_ptr<WindowScriptPlayer> player;
    if (!steps.empty()) {
        player = std::make_unique<WindowScriptPlayer>(std::move(steps), "coolgallery", stderr);
        player->start();
    }
    if (options.colorDialog) {
        g_sheet = &sheet;
        platform::setTimer(0, 0, 0, &openColorSettings);
    }
    std::intptr_t result = sheet.DoModal();
    app.SetMainWnd(nullptr);
    // The printed result and the exit status are separate: a cancelled sheet prints 0 and still
    // exits with 0, unless the player reports a failure.
    std::printf("result %d\n", result == platform::IDOK ? 1 : 0);
    return player && player->failed() ? 1 : 0;
}
