// tray: the icons programs of the machine keep in the notification area, and clicks on them.

#include "platform/shell/notifyicon.h"
#include "tools/machine/commands.h"

#include <cstdio>
#include <cstdlib>

namespace machine_tool {

namespace {

constexpr const char* kTrayUsage = "usage: machine tray [click left|right [N]]";

void list(const std::vector<platform::NotifyIconInfo>& icons) {
    int n = 0;
    for (const auto& icon : icons)
        std::printf("%d  process %u  window %lu  id %u  icon %lu  \"%s\"\n", ++n, icon.process,
                    static_cast<unsigned long>(icon.window), icon.id, static_cast<unsigned long>(icon.icon),
                    icon.tip.c_str());
}

} // namespace

int runTray(const Args& args) {
    std::vector<platform::NotifyIconInfo> icons = platform::notifyIcons();
    if (args.empty()) {
        list(icons);
        return kDone;
    }
    if (args[0] != "click" || args.size() < 2 || args.size() > 3 || (args[1] != "left" && args[1] != "right"))
        return fail(kTrayUsage);
    if (icons.empty())
        return fail("no program has an icon in the notification area");
    // The newest icon unless one is named by its number in the list.
    std::size_t index = icons.size();
    if (args.size() == 3) {
        char* end = nullptr;
        unsigned long n = std::strtoul(args[2].c_str(), &end, 10);
        if (*end != '\0' || n == 0 || n > icons.size())
            return fail("there is no icon " + args[2] + "; machine tray lists them");
        index = n;
    }
    const auto& icon = icons[index - 1];
    if (!platform::clickNotifyIcon(icon.process, icon.window, icon.id, args[1] == "right"))
        return fail("the icon went away before the click");
    return kDone;
}

} // namespace machine_tool
