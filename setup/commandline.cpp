/*
 * Turns the command line into a start request by plain string scanning. From a whole command line,
 * argumentsOf cuts off the program's name, takeScriptOption can remove the test option, and
 * parseCommandLine interprets the rest. The option has to go before parsing, since a "/" in its
 * file name would otherwise be split into pieces.
 */
#include "setup/commandline.h"

#include <vector>

namespace setup {

namespace {

// The letter must be given in lower case; the arithmetic derives its capital, so 'u' also matches
// 'U'.
bool startsWith(const std::string& piece, char letter) {
    return !piece.empty() && (piece[0] == letter || piece[0] == letter - 'a' + 'A');
}

} // namespace

SetupCommand parseCommandLine(const std::string& arguments) {
    std::string text;
    // Blanks inside values go too: "/i My Id" becomes "/iMyId". The length limit below therefore
    // counts what is left.
    for (char c : arguments)
        if (c != ' ' && c != '\t')
            text += c;
    if (text.size() > kMaxCommandLine)
        return {StartMode::Quit, {}, {}};
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // For "/u/iA/rB" the first slash is at 0 and gives no piece; then follow "u", "iA" and "rB".
    // At the last piece end is the text's size, so start passes it and the loop ends.
    while (start <= text.size()) {
        std::size_t slash = text.find('/', start);
        std::size_t end = slash == std::string::npos ? text.size() : slash;
        if (end > start)
            pieces.push_back(text.substr(start, end - start)); // runs of "/" make no empty pieces
        start = end + 1;
    }
    if (pieces.size() > kMaxPieces)
        return {StartMode::Quit, {}, {}};
    SetupCommand command;
    bool uninstall = false;
    // A repeated letter overwrites the earlier value. Pieces with other letters are ignored here
    // but still count towards the three required below.
    for (const auto& piece : pieces) {
        if (startsWith(piece, 'u'))
            uninstall = true;
        else if (startsWith(piece, 'i'))
            command.identity = piece.substr(1);
        else if (startsWith(piece, 'r'))
            command.keyName = piece.substr(1);
    }
    // Three pieces with both values set and "u" seen can only be one of each kind. "/u/iA/rB/x"
    // has four and quits.
    if (uninstall)
        command.mode = !command.identity.empty() && !command.keyName.empty() && pieces.size() == 3
                           ? StartMode::Uninstall
                           : StartMode::Quit;
    return command;
}

std::string argumentsOf(const std::string& commandLine) {
    std::size_t i = commandLine.find_first_not_of(" \t");
    if (i == std::string::npos)
        return {};
    if (commandLine[i] == '"') {
        std::size_t close = commandLine.find('"', i + 1);
        return close == std::string::npos ? std::string() : commandLine.substr(close + 1);
    }
    std::size_t blank = commandLine.find_first_of(" \t", i);
    return blank == std::string::npos ? std::string() : commandLine.substr(blank);
}

std::string takeScriptOption(std::string& arguments) {
    const std::string option = "--script";
    std::size_t at = arguments.find(option);
    // The option counts only at the start or after a blank, so "x--script" is passed over and the
    // search goes on.
    while (at != std::string::npos && at > 0 && arguments[at - 1] != ' ' && arguments[at - 1] != '\t')
        at = arguments.find(option, at + 1);
    if (at == std::string::npos)
        return {};
    std::size_t start = arguments.find_first_not_of(" \t", at + option.size());
    // A name must follow after at least one blank. "--scriptfile" is not the option, and the
    // arguments stay as they were.
    if (start == std::string::npos || start == at + option.size())
        return {};
    std::size_t end;
    std::string file;
    if (arguments[start] == '"') {
        end = arguments.find('"', start + 1);
        file = arguments.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
        // The end moves past the closing quote so that the erase below takes the quote as well.
        // Without a closing quote the name runs to the end of the arguments.
        end = end == std::string::npos ? arguments.size() : end + 1;
    } else {
        end = arguments.find_first_of(" \t", start);
        if (end == std::string::npos)
            end = arguments.size();
        file = arguments.substr(start, end - start);
    }
    arguments.erase(at, end - at);
    return file;
}

} // namespace setup
