#pragma once

// The galleries' script language, shared by every program that plays scripted input into its
// windows: one command a line.
//
//   click X Y | press X Y | move X Y | release X Y | dblclick X Y     (client coordinates)
//   key NAME [shift] [ctrl] [alt]     NAME: one of kKeyNames
//   char C | wait MS | screenshot FILE.png | close
//
// Blank lines and lines starting with # are skipped. A player may know commands beyond these (the
// window script player's dialog and notification-area commands, windowscript.h); a program that
// plays them passes their checks to the parser. Only the text is handled here; each program's player turns
// the steps into input for its own windows.
//
// Threads: any thread; no shared state.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::script {

struct ScriptStep {
    std::string command;
    std::vector<std::string> arguments;
    int line = 0;
};

// The keys a script may name, in the order the usage texts list them.
constexpr std::array<std::string_view, 15> kKeyNames{"Left",     "Right",  "Up",  "Down",   "PageUp",
                                                     "PageDown", "Home",   "End", "Delete", "Backspace",
                                                     "Enter",    "Escape", "Tab", "Space",  "F4"};

// A command beyond the language's own: its name and its check, which returns an empty string for a
// well-formed step and otherwise says what is wrong with it.
struct CommandCheck {
    std::string_view name;
    std::string (*check)(const ScriptStep& step);
};

// Reads and checks the whole script; false with a message naming the line on the first error.
bool parseScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error,
                 std::span<const CommandCheck> extra = {});
// Reads the script file at `path` and parses it; false with a message on failure.
bool readScriptFile(const std::string& path, std::vector<ScriptStep>& steps, std::string& error,
                    std::span<const CommandCheck> extra = {});

// The numeric arguments of a checked step: X and Y of the mouse commands, MS of wait.
std::int32_t argumentNumber(const ScriptStep& step, std::size_t index);

} // namespace platform::script
