// locale: the user's locale, which programs read to speak the user's language.

#include "platform/nls/locale.h"
#include "tools/machine/commands.h"

#include <cstdio>
#include <cstdlib>

namespace machine_tool {

namespace {

// A name of the table ("fr-FR") or a locale id in hexadecimal ("040C", "0x040C").
std::optional<platform::LCID> parseLocale(const std::string& text) {
    if (auto named = platform::localeNamed(text))
        return named;
    char* end = nullptr;
    unsigned long id = std::strtoul(text.c_str(), &end, 16);
    if (text.empty() || *end != '\0' || id == 0 || id > 0xFFFFFFFFul)
        return std::nullopt;
    return static_cast<platform::LCID>(id);
}

} // namespace

int runLocale(const Args& args) {
    if (args.size() > 1)
        return fail("usage: machine locale [NAME|LCID]");
    if (args.empty()) {
        platform::LCID id = platform::getUserDefaultLCID();
        std::string name = platform::localeName(id);
        std::printf("%08X%s%s\n", id, name.empty() ? "" : "  ", name.c_str());
        return kDone;
    }
    auto id = parseLocale(args[0]);
    if (!id)
        return fail("\"" + args[0] +
                    "\" is neither a locale name such as fr-FR nor a locale id in hexadecimal");
    if (!platform::setUserDefaultLCID(*id))
        return fail("the registry refused the locale");
    return kDone;
}

} // namespace machine_tool
