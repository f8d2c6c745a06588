/*
 * Asks the dynamic loader which file contains this very function, then returns that file's parent
 * folder.
 */
#include "platform/base/libraryfolder.h"

#include <dlfcn.h>

namespace platform {

std::filesystem::path platformLibraryFolder() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&platformLibraryFolder), &info) || !info.dli_fname)
        return {};
    return std::filesystem::path(info.dli_fname).parent_path();
}

} // namespace platform
