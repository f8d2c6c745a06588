/*
 * Finds the driver for a hardware id by reading the installed INF files one after another.
 * driverInfFiles picks the folder and fixes the order, findDriver parses each file in turn, and
 * matchIn looks for a model line that names the id and leads to a service. The first complete
 * match ends the search, so the file order decides between two files that name the same device.
 * Nothing is cached between calls.
 */
#include "platform/devices/driverdatabase.h"

#include "platform/base/libraryfolder.h"
#include "platform/devices/inf_reader.h"
#include "platform/files/files.h"
#include "platform/machine/machine.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace platform::devices {

namespace {

// The folder of installed INF files, as a Linux path; empty when there is none.
fs::path infFolder() {
    Machine* machine = Machine::current();
    if (!machine)
        return inBoxDriverFolder() / "INF";
    auto folder = machine->hostPath(getWindowsDirectory() + "\\inf");
    // A folder that cannot be resolved gives an empty path, which driverInfFiles treats as no INF
    // files at all.
    return folder.isError() ? fs::path() : folder.value();
}

bool hasInfExtension(const fs::path& file) {
    return sameNoCase(file.extension().string(), ".inf");
}

// The service of an install section.
std::optional<std::string> serviceOf(const InfFile& inf, const std::string& install) {
    // For the install section "Dev", "Dev.NT.Services" is tried first; "Dev.Services" counts only
    // when the first is missing or names no service.
    for (const char* suffix : {".NT.Services", ".Services"}) {
        const InfSection* section = inf.section(install + suffix);
        if (!section)
            continue;
        for (const auto& line : section->lines)
            if (line.key && sameNoCase(*line.key, "AddService") && !line.fields.empty() &&
                !line.fields[0].empty())
                return line.fields[0];
    }
    return std::nullopt;
}

std::optional<DriverMatch> matchIn(const fs::path& file, const InfFile& inf, const std::string& hardwareId) {
    auto classGuid = parseGuid(inf.value("Version", "ClassGUID").value_or(""));
    if (!classGuid || !inf.isWin4Style())
        return std::nullopt;
    for (const auto& listed : inf.modelsSections()) {
        const InfSection* models = inf.section(listed.name);
        if (!models)
            continue;
        for (const auto& line : models->lines) {
            if (line.fields.size() < 2)
                continue;
            // The first field is the install section and the ids follow it: "Dev,
            // USB\VID_0A12&PID_0010" installs through "Dev" and is compared from the second field
            // on.
            bool named = std::any_of(line.fields.begin() + 1, line.fields.end(),
                                     [&](const std::string& id) { return sameNoCase(id, hardwareId); });
            if (!named)
                continue;
            auto service = serviceOf(inf, line.fields[0]);
            // A model that leads to no service does not end the search; later lines, sections and
            // files may still match.
            if (!service)
                continue;
            return DriverMatch{file, *service, inf.value("Version", "Class").value_or(""), *classGuid,
                               line.key.value_or("")};
        }
    }
    return std::nullopt;
}

} // namespace

std::vector<fs::path> driverInfFiles() {
    std::vector<fs::path> files;
    fs::path folder = infFolder();
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec))
        return files;
    // An error while walking the folder ends the loop without an exception, and the files gathered
    // so far are used.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (hasInfExtension(it->path()) && it->is_regular_file(ec))
            files.push_back(it->path());
    // Directory order is unspecified; sorting makes the first match the same on every run.
    std::sort(files.begin(), files.end());
    return files;
}

std::optional<DriverMatch> findDriver(const std::string& hardwareId) {
    for (const auto& file : driverInfFiles()) {
        std::uint32_t errorLine = 0;
        auto inf = readInfHostFile(file, errorLine);
        if (!inf)
            continue; // a damaged INF serves nothing
        if (auto match = matchIn(file, *inf, hardwareId))
            return match;
    }
    return std::nullopt;
}

fs::path plainWindowsFolder() {
    return platformLibraryFolder() / "windows-plain";
}

fs::path inBoxDriverFolder() {
    return platformLibraryFolder() / "windows-drivers";
}

} // namespace platform::devices
