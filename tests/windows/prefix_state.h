#pragma once

// What a Wine prefix holds, as text to compare before and after a program ran: every file and
// folder of drive C: (path, size, a hash of the contents) and the registry as `regedit /e`
// exports it, key by key. The keys Wine itself writes afresh at the start of each session (the
// display driver's: Control\Video and the display class) are left out.
//
// Threads: the test's.

#include "tests/windows/wine_session.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace arcus_test {

struct PrefixState {
    std::set<std::string> files;             // "path size hash", one per file or folder
    std::map<std::string, std::string> keys; // key path -> its values as exported
    bool exported = false;
};

// The state of the session's prefix; `exported` is false when regedit wrote nothing.
PrefixState prefixState(WineSession& session);

// What differs, a line each ("only before: ...", "only after: ...", "changed: KEY"), at most
// `limit` lines; empty when the two are the same.
std::vector<std::string> differences(const PrefixState& before, const PrefixState& after,
                                     std::size_t limit = 30);

// The values `reg query` printed, by name: "TYPE<TAB>DATA" ("(Default)" for the default value).
std::map<std::string, std::string> registryValues(const std::string& printed);

// The texts of the message boxes Wine traced in a program's standard error (WINEDEBUG +msgbox),
// in order.
std::vector<std::string> messageBoxTexts(const std::string& err);

} // namespace arcus_test
