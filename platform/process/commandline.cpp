#include "platform/process/commandline.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>

namespace platform {

namespace {

std::mutex g_mutex;
std::vector<std::string> g_arguments; // argv[0] and the arguments Machine::boot left

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Reads one argument after the first from `text` at `i`, the C runtime's way.
std::string nextArgument(const std::string& text, std::size_t& i) {
    std::string argument;
    bool quoted = false;
    while (i < text.size() && (quoted || !isBlank(text[i]))) {
        std::size_t backslashes = 0;
        while (i < text.size() && text[i] == '\\') {
            ++backslashes;
            ++i;
        }
        if (i < text.size() && text[i] == '"') {
            argument.append(backslashes / 2, '\\');
            if (backslashes % 2) {
                argument += '"';
            } else {
                quoted = !quoted;
            }
            ++i;
            continue;
        }
        argument.append(backslashes, '\\');
        if (i < text.size() && (quoted || !isBlank(text[i])))
            argument += text[i++];
    }
    return argument;
}

// The arguments the program was started with, before anything took some out.
std::vector<std::string> originalArguments() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\0', start);
        if (end == std::string::npos)
            end = bytes.size();
        arguments.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return arguments;
}

} // namespace

std::vector<std::string> splitCommandLine(const std::string& text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    if (i == text.size())
        return words;
    // The program's path: no escapes, a quote only groups.
    std::string program;
    if (text[i] == '"') {
        std::size_t close = text.find('"', i + 1);
        program = text.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
        i = close == std::string::npos ? text.size() : close + 1;
    } else {
        while (i < text.size() && !isBlank(text[i]))
            program += text[i++];
    }
    words.push_back(program);
    for (;;) {
        while (i < text.size() && isBlank(text[i]))
            ++i;
        if (i == text.size())
            return words;
        words.push_back(nextArgument(text, i));
    }
}

std::string quoteArgument(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos)
        return argument;
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\'); // before the closing quote
    return quoted + '"';
}

void rememberArguments(int argc, char** argv) {
    std::lock_guard lock(g_mutex);
    g_arguments.assign(argv, argv + argc);
}

std::string getCommandLine() {
    std::vector<std::string> arguments;
    {
        std::lock_guard lock(g_mutex);
        arguments = g_arguments;
    }
    // The text createProcess handed over counts only if it ends with exactly the arguments this
    // program was started with: a program started some other way may have inherited the variable.
    // (An unquoted program path with blanks splits into several words, so only the ends compare.)
    if (const char* given = std::getenv(kCommandLineVariable)) {
        auto words = splitCommandLine(given);
        auto original = originalArguments();
        if (!original.empty() && words.size() >= original.size() &&
            std::equal(original.begin() + 1, original.end(), words.end() - (original.size() - 1)))
            return given;
    }
    std::string text;
    for (const auto& argument : arguments)
        text += (text.empty() ? "" : " ") + quoteArgument(argument);
    return text;
}

} // namespace platform
