/*
 * Splits script text into lines and words and checks each step before storing it, so a player gets
 * steps whose argument counts and numbers already fit their commands. readScriptFile loads the
 * text and hands it to parseScript, which runs check on each step and stops at the first problem.
 * An empty problem string means success throughout.
 */
#include "platform/script/script.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform::script {

namespace {

// The whole word must be consumed: "12" and "-5" pass, "12px" stops at 'p' and fails. Empty text
// is refused first, because strtol would leave the end pointer on the terminator and it would look
// valid.
bool isNumber(const std::string& text) {
    if (text.empty())
        return false;
    char* end = nullptr;
    std::strtol(text.c_str(), &end, 10);
    return *end == '\0';
}

std::int32_t number(const std::string& text) {
    return std::int32_t(std::strtol(text.c_str(), nullptr, 10));
}

bool isKeyName(const std::string& name) {
    return std::find(kKeyNames.begin(), kKeyNames.end(), name) != kKeyNames.end();
}

std::string keyNameList() {
    std::string list;
    for (std::string_view name : kKeyNames)
        list += (list.empty() ? "" : " ") + std::string(name);
    return list;
}

// An empty string when the step is well formed, else what is wrong with it.
std::string check(const ScriptStep& step, std::span<const CommandCheck> extra) {
    const std::string& c = step.command;
    // Extra commands are looked up first, so one that shares a built-in name replaces the built-in
    // check.
    for (const CommandCheck& command : extra)
        if (c == command.name)
            return command.check(step);
    const auto& a = step.arguments;
    if (c == "click" || c == "press" || c == "move" || c == "release" || c == "dblclick")
        return a.size() == 2 && isNumber(a[0]) && isNumber(a[1]) ? "" : c + " needs X and Y";
    if (c == "key") {
        if (a.empty() || !isKeyName(a[0]))
            return "key needs one of " + keyNameList();
        // Modifiers may come in any order and may repeat.
        for (std::size_t i = 1; i < a.size(); ++i)
            if (a[i] != "shift" && a[i] != "ctrl" && a[i] != "alt")
                return "unknown modifier \"" + a[i] + "\"";
        return "";
    }
    // One character means one byte, so a character that takes several bytes in UTF-8 is refused. A
    // space cannot be given either, as words are split at white space.
    if (c == "char")
        return a.size() == 1 && a[0].size() == 1 ? "" : "char needs one character";
    if (c == "wait")
        return a.size() == 1 && isNumber(a[0]) && number(a[0]) >= 0 ? "" : "wait needs milliseconds";
    if (c == "screenshot")
        return a.size() == 1 ? "" : "screenshot needs a file name";
    if (c == "close")
        return a.empty() ? "" : "close takes nothing";
    return "unknown command \"" + c + "\"";
}

} // namespace

// Steps are appended to what the vector already holds, and on failure those parsed before the bad
// line stay in it.
bool parseScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error,
                 std::span<const CommandCheck> extra) {
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Counted before blank and comment lines are skipped, so messages match the line numbers
        // of an editor.
        ++number;
        std::istringstream words(line);
        ScriptStep step;
        step.line = number;
        // Leading white space is already gone, so an indented # also starts a comment. After a
        // command, # is just another argument.
        if (!(words >> step.command) || step.command[0] == '#')
            continue;
        for (std::string word; words >> word;)
            step.arguments.push_back(word);
        std::string problem = check(step, extra);
        if (!problem.empty()) {
            error = "line " + std::to_string(number) + ": " + problem;
            return false;
        }
        steps.push_back(std::move(step));
    }
    return true;
}

bool readScriptFile(const std::string& path, std::vector<ScriptStep>& steps, std::string& error,
                    std::span<const CommandCheck> extra) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    if (!parseScript(text.str(), steps, error, extra)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// A missing argument reads as 0, so the index needs no check by the caller.
std::int32_t argumentNumber(const ScriptStep& step, std::size_t index) {
    return index < step.arguments.size() ? number(step.arguments[index]) : 0;
}

} // namespace platform::script
