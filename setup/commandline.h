#pragma once

// The setup program's command line: blanks removed, then pieces split at "/". A piece starting
// with "u" asks for the uninstaller, one with "i" gives the package identity, one with "r" the
// uninstall entry's key name (letters in either case). The uninstall dialog opens only for
// exactly those three pieces with both values given; any other uninstall request ends the program
// without a window. Without an uninstall piece the setup dialog opens.

#include <cstddef>
#include <string>

namespace setup {

inline constexpr std::size_t kMaxCommandLine = 1023;
inline constexpr std::size_t kMaxPieces = 10;

enum class StartMode { Setup, Uninstall, Quit };

struct SetupCommand {
    StartMode mode = StartMode::Setup;
    std::string identity;
    std::string keyName;
};

// `arguments` is the command line after the program's name. A command line of more than
// kMaxCommandLine characters (blanks removed) or more than kMaxPieces pieces is no valid request:
// the program ends without a window.
SetupCommand parseCommandLine(const std::string& arguments);

// The arguments of a whole command line: what follows the program's name (quoted, or up to the
// first blank).
std::string argumentsOf(const std::string& commandLine);

// Takes the test option "--script FILE" (FILE quoted or up to the next blank) out of the
// arguments and returns FILE; empty when there is none.
std::string takeScriptOption(std::string& arguments);

} // namespace setup
