#pragma once

// The user's named colour sets: 24-byte binary values under HKEY_CURRENT_USER "Software\Veltrona
// Electronic GmbH\Vozi Rodido", in the sections (subkeys) "User sets" and "Default sets", each value
// named by its set. Every operation opens and closes the key and reports only success or failure.
// A value that is not exactly 24 binary bytes is no colour set; a name that is empty or longer
// than 259 characters is refused (a longer one written by another program is listed but not read).
//
// Threads: the GUI thread.

#include "cpl/cool/coolcolors.h"

#include <optional>
#include <string>

namespace cool {

constexpr const char* kColorStorePath = "Software\\Veltrona Electronic GmbH\\Vozi Rodido";
constexpr const char* kUserSets = "User sets";
constexpr const char* kDefaultSets = "Default sets";
constexpr std::size_t kMaxSetName = 259;

class CoolColorStore {
public:
    // The number of values in the section; 0 when it cannot be opened.
    int count(const char* section) const;
    // The name of the value with the index, or none past the end.
    std::optional<std::string> name(const char* section, int index) const;
    std::optional<ColorSet> read(const char* section, const std::string& name) const;
    // Creates the key when missing.
    bool write(const char* section, const std::string& name, const ColorSet& set) const;
    bool remove(const char* section, const std::string& name) const;

    static bool isValidName(const std::string& name);
};

} // namespace cool
