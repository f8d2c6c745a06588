// The system's registration program: it loads a library and calls its DllRegisterServer (or,
// with /u, DllUnregisterServer) export, and reports the outcome in a message box unless /s asks
// for silence.

#include "tools/regsvr32/regsvr32.h"
#include "platform/com/com.h"
#include "platform/com/module.h"
#include "platform/machine/machine.h"
#include "platform/messagebox/messagebox.h"

#include <cstdio>
#include <filesystem>

namespace regsvr32 {

namespace {

constexpr const char* kCaption = "RegSvr32";
constexpr int kDone = 0;
constexpr int kFailed = 2;

int fail(const std::string& message) {
    std::fprintf(stderr, "regsvr32: %s\n", message.c_str());
    return kFailed;
}

bool isSwitch(const std::string& arg, char letter) {
    return arg.size() == 2 && (arg[0] == '/' || arg[0] == '-') && (arg[1] == letter || arg[1] == letter - 32);
}

// A path with a drive letter or a backslash is a Windows path; anything else is a Linux path,
// which reaches the machine through Z:.
std::string windowsPathOf(const std::string& path) {
    bool windows = (path.size() >= 2 && path[1] == ':') || path.find('\\') != std::string::npos;
    if (windows)
        return path;
    return platform::Machine::current()->windowsPath(std::filesystem::absolute(path));
}

int report(bool silent, const std::string& text) {
    if (!silent)
        platform::showMessageBox(0, text, kCaption, platform::mb::kOk | platform::mb::kIconError);
    return fail(text);
}

} // namespace

int run(const std::vector<std::string>& args) {
    bool unregister = false;
    bool silent = false;
    std::string path;
    for (const auto& arg : args) {
        if (isSwitch(arg, 'u'))
            unregister = true;
        else if (isSwitch(arg, 's'))
            silent = true;
        else if (path.empty())
            path = arg;
        else
            return fail("usage: regsvr32 [/u] [/s] PATH");
    }
    if (path.empty())
        return fail("usage: regsvr32 [/u] [/s] PATH");

    auto module = platform::loadLibrary(windowsPathOf(path));
    if (module.isError())
        return report(silent, "LoadLibrary(\"" + path + "\") failed: " + module.error().message());
    const char* entryName = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto entry =
        reinterpret_cast<platform::HRESULT (*)()>(platform::getProcAddress(module.value(), entryName));
    if (!entry) {
        platform::freeLibrary(module.value());
        return report(silent, path + " was loaded, but the " + entryName + " entry point was not found.");
    }
    platform::HRESULT result = entry();
    platform::freeLibrary(module.value());
    if (platform::failed(result)) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%08x", static_cast<unsigned>(result));
        return report(silent, std::string(entryName) + " in " + path + " failed.\nReturn code was: " + code);
    }
    if (!silent)
        platform::showMessageBox(0, std::string(entryName) + " in " + path + " succeeded.", kCaption,
                                 platform::mb::kOk | platform::mb::kIconInformation);
    return kDone;
}

} // namespace regsvr32
