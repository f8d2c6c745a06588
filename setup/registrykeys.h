#pragma once

// Small questions and changes about keys of HKEY_LOCAL_MACHINE, by path.
//
// Threads: any thread.

#include <string>

namespace setup {

bool keyExists(const std::string& path);
// Deletes the key when it has neither subkeys nor values.
void deleteKeyIfEmpty(const std::string& path);

} // namespace setup
