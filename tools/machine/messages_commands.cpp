/*
 * Lists the message boxes recorded in the machine, or clears them and queues answers. The options
 * are parsed in full before any of them takes effect, so a bad one changes nothing. Clearing comes
 * before queueing, whatever their order on the command line, and the listing is printed only when
 * neither was asked for.
 */
#include "platform/messagebox/messagebox.h"
#include "tools/machine/commands.h"

#include <cstdio>

namespace machine_tool {

namespace {

// Keeps each box on one line of the listing.
std::string oneLine(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Tabs separate the columns and newlines the boxes, so both are written as escapes.
        // Carriage returns are dropped, which turns a Windows line end into a single \n escape.
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c != '\r')
            out += c;
    }
    return out;
}

} // namespace

int runMessages(const Args& args) {
    bool clear = false;
    std::vector<platform::MessageBoxAnswer> answers;
    for (std::size_t i = 0; i < args.size(); ++i) {
        platform::MessageBoxAnswer answer;
        if (args[i] == "--clear")
            clear = true;
        else if (args[i] == "--answer" && i + 1 < args.size() &&
                 platform::parseAnswerName(args[i + 1], &answer))
            answers.push_back(answer), ++i;
        else
            return fail(
                "usage: machine messages [--clear] [--answer ok|cancel|yes|no|abort|retry|ignore]...");
    }
    if (clear)
        platform::clearMessageBoxes();
    // Queued in the order given, so repeated --answer options form a sequence.
    for (auto answer : answers)
        platform::queueMessageBoxAnswer(answer);
    if (clear || !answers.empty())
        return kDone;
    for (const auto& box : platform::recordedMessageBoxes())
        std::printf("%lld\t%s\t%s\t%s\t%s\t%s\n", static_cast<long long>(box.sequence), box.icon.c_str(),
                    box.buttons.c_str(), box.answer.c_str(), oneLine(box.caption).c_str(),
                    oneLine(box.text).c_str());
    return kDone;
}

} // namespace machine_tool
