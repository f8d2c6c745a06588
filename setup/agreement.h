#pragma once

// The licence agreement the setup dialog shows: the heading, a blank line, then each paragraph of
// the string table (entries 1 to 3, with the package's extra clauses also 4 to 10), trimmed and
// followed by a blank line when not empty.

#include "setup/packageinfo.h"

#include <string>

namespace setup {

std::string agreementText(const PackageInfo& package);

} // namespace setup
