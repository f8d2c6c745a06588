/*
 * Translates between Windows paths and files on the host. hostPath picks a host folder for the
 * drive letter, splits the rest into components and looks each one up without regard to letter
 * case, so that a host file system that distinguishes case still yields the existing file.
 * windowsPath goes the other way on path text alone, without looking entries up.
 */
#include "platform/machine/machine.h"

#include <vector>

namespace fs = std::filesystem;

namespace platform {

namespace {

// Folds only ASCII A to Z, byte by byte, so the locale has no influence and the bytes of other
// letters must match exactly.
bool sameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto la = static_cast<unsigned char>(a[i]), lb = static_cast<unsigned char>(b[i]);
        if (la >= 'A' && la <= 'Z')
            la = static_cast<unsigned char>(la - 'A' + 'a');
        if (lb >= 'A' && lb <= 'Z')
            lb = static_cast<unsigned char>(lb - 'A' + 'a');
        if (la != lb)
            return false;
    }
    return true;
}

// Works on text alone: "\a\..\b\\c" gives b and c, since the doubled separator makes an empty
// part, which is dropped.
std::vector<std::string> splitComponents(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    auto flush = [&] {
        if (part == "..") {
            // Windows clamps ".." at the root of a drive.
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
    };
    for (char c : path) {
        if (c == '\\' || c == '/')
            flush();
        else
            part += c;
    }
    // The last component has no separator after it to trigger this.
    flush();
    return parts;
}

// The entry of `folder` named `name` in any letter case: the exact name when present, else the
// first match in name order, so that the choice does not depend on directory order.
std::string matchEntry(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    if (fs::exists(folder / name, ec))
        return name;
    std::string best;
    // A folder that cannot be opened sets ec, so the loop never runs and the result is empty, as
    // for no match.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (sameIgnoringCase(entry, name) && (best.empty() || entry < best))
            best = entry;
    }
    return best;
}

} // namespace

ErrorOr<fs::path> Machine::hostPath(const std::string& windowsPath) const {
    std::string rest = windowsPath;
    fs::path base = driveC();
    // A path without a drive is taken from the root of C:, and "C:x" means the same as "C:\x".
    if (rest.size() >= 2 && rest[1] == ':') {
        char drive = rest[0];
        if (drive == 'z' || drive == 'Z')
            base = "/";
        else if (drive != 'c' && drive != 'C')
            return Error("no drive " + rest.substr(0, 2) +
                         " in this machine (only C: and Z:): " + windowsPath);
        rest = rest.substr(2);
    } else if (rest.size() >= 2 && (rest[0] == '\\' || rest[0] == '/') &&
               (rest[1] == '\\' || rest[1] == '/')) {
        return Error("network and device paths are not supported: " + windowsPath);
    }
    fs::path result = base;
    bool looking = true;
    for (const auto& part : splitComponents(rest)) {
        // Once a component is missing, nothing below it can exist, so the rest keeps its case.
        std::string found = looking ? matchEntry(result, part) : std::string();
        looking = !found.empty();
        // With "temp" on the drive but nothing in it, "C:\Temp\New\A.txt" becomes temp/New/A.txt
        // below the drive's folder.
        result /= looking ? found : part;
    }
    return result;
}

std::string Machine::windowsPath(const fs::path& hostPath) const {
    fs::path path = fs::absolute(hostPath).lexically_normal();
    fs::path drive = driveC().lexically_normal();
    std::string prefix = "Z:";
    fs::path relative = path.relative_path();
    auto inside = path.lexically_relative(drive);
    // A first component of ".." means the path lies outside the drive's folder, so it keeps Z:,
    // which stands for the host's root. With C: at /m/c, /m/c/a is "C:\a" and /m/d is "Z:\m\d".
    if (!inside.empty() && *inside.begin() != "..") {
        prefix = "C:";
        relative = inside == "." ? fs::path() : inside;
    }
    std::string text = prefix + "\\";
    for (const auto& part : relative) {
        if (part.empty())
            continue;
        if (text.back() != '\\')
            text += '\\';
        text += part.string();
    }
    return text;
}

} // namespace platform
