/*
 * Turns the installed INF files into a flat list of class drivers, one entry for a models line,
 * and copies such an entry into the fixed-size structure given to programs. A file must pass a
 * signature check and a class check before anything is written or listed for it. Date and version
 * come from one rejoined DriverVer text and become integers. On a machine, a small PNF file beside
 * the INF is refreshed on the way; failing to write it does not change the list.
 */
#include "platform/devices/driverlist.h"

#include "platform/base/copytext.h"
#include "platform/devices/driverdatabase.h"
#include "platform/devices/inf_reader.h"
#include "platform/machine/machine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace fs = std::filesystem;

namespace platform::devices {

namespace {

// The precompiled form's header: what the system compares to see whether it is still current.
constexpr char kPnfMagic[4] = {'P', 'N', 'F', '1'};

// Read, compared and written as raw bytes, so the order and size of the members are the file
// format.
struct PnfHeader {
    char magic[4];
    std::uint32_t reserved;
    std::uint64_t infSize;
    std::int64_t infTime; // the INF's modification time, in the file system's ticks
    Guid setupClass;
};

std::optional<PnfHeader> headerFor(const fs::path& inf, const Guid& setupClass) {
    std::error_code ec;
    auto size = fs::file_size(inf, ec);
    auto time = fs::last_write_time(inf, ec);
    if (ec)
        return std::nullopt;
    // Zeroing gives `reserved` a fixed value; precompile compares whole headers byte by byte and
    // would otherwise see a difference where there is none.
    PnfHeader header{};
    std::memcpy(header.magic, kPnfMagic, sizeof kPnfMagic);
    header.infSize = size;
    header.infTime = static_cast<std::int64_t>(time.time_since_epoch().count());
    header.setupClass = setupClass;
    return header;
}

// Writes "<name>.PNF" beside the INF unless the one there is current.
void precompile(const fs::path& inf, const Guid& setupClass) {
    auto header = headerFor(inf, setupClass);
    if (!header)
        return;
    fs::path pnf = inf;
    pnf.replace_extension(".PNF");
    PnfHeader present{};
    std::ifstream in(pnf, std::ios::binary);
    // A missing or short file fails the read and is rewritten like an outdated one. Bytes after
    // the header are not compared.
    if (in.read(reinterpret_cast<char*>(&present), sizeof present) &&
        std::memcmp(&present, &*header, sizeof present) == 0)
        return;
    in.close();
    std::ofstream out(pnf, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&*header), sizeof *header);
}

// Days from 1601-01-01 to the date (proleptic Gregorian).
std::int64_t daysSince1601(int year, int month, int day) {
    // Years are counted from March, which puts the leap day at the end of a year. 1970-01-01
    // becomes year 1969: era 4, year of era 369, day of year 306, day of era 135080; 584388 +
    // 135080 - 719468 + 134774 gives 134774 days.
    year -= month <= 2;
    std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    auto yearOfEra = static_cast<std::int64_t>(year - era * 400);
    std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    constexpr std::int64_t k1601 = -134774; // 1601-01-01 counted from 1970-01-01
    return era * 146097 + dayOfEra - 719468 - k1601;
}

} // namespace

std::uint64_t driverDateOf(const std::string& driverVer) {
    int month = 0, day = 0, year = 0;
    // The scan stops at the comma, so a version may follow the date. A year before 1601 would give
    // a negative day count, which the unsigned cast below would turn into a huge date.
    if (std::sscanf(driverVer.c_str(), "%d/%d/%d", &month, &day, &year) != 3 || month < 1 || month > 12 ||
        day < 1 || day > 31 || year < 1601 || year > 9999)
        return 0;
    // FILETIME counts units of 100 ns: 86400 seconds times 10,000,000.
    constexpr std::uint64_t kTicksPerDay = 864000000000ull;
    return static_cast<std::uint64_t>(daysSince1601(year, month, day)) * kTicksPerDay;
}

std::uint64_t driverVersionOf(const std::string& driverVer) {
    auto comma = driverVer.find(',');
    if (comma == std::string::npos)
        return 0;
    unsigned parts[4] = {};
    int read =
        std::sscanf(driverVer.c_str() + comma + 1, "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]);
    if (read < 1)
        return 0;
    std::uint64_t version = 0;
    // Sixteen bits a part, the first part highest, so packed versions order as plain integers.
    // "5.1.2600.0" gives 0x000500010A280000; parts that are not given count as 0, and a part above
    // 65535 keeps its low 16 bits.
    for (unsigned part : parts)
        version = (version << 16) | (part & 0xFFFF);
    return version;
}

std::vector<ListedDriver> buildClassDriverList(const std::optional<Guid>& setupClass) {
    std::vector<ListedDriver> drivers;
    for (const auto& file : driverInfFiles()) {
        std::uint32_t errorLine = 0;
        auto inf = readInfHostFile(file, errorLine);
        if (!inf || !inf->isWin4Style())
            continue;
        auto classGuid = parseGuid(inf->value("Version", "ClassGUID").value_or(""));
        // Without a requested class every readable class GUID passes. Checking before precompile
        // keeps PNF files from being written for classes nobody asked for.
        if (!classGuid || (setupClass && !(*setupClass == *classGuid)))
            continue;
        if (Machine::current()) // the in-box files shipped with the platform stay as shipped
            precompile(file, *classGuid);
        std::string provider = inf->value("Version", "Provider").value_or("");
        // DriverVer's fields are the date and the version; the line's text joins them again.
        std::string driverVer;
        if (const InfSection* version = inf->section("Version"))
            for (const auto& line : version->lines)
                if (line.key && sameNoCase(*line.key, "DriverVer"))
                    for (std::size_t i = 0; i < line.fields.size(); ++i)
                        driverVer += (i ? "," : "") + line.fields[i];
        for (const auto& listed : inf->modelsSections()) {
            const InfSection* models = inf->section(listed.name);
            if (!models)
                continue;
            // Two fields are the least a model needs: its install section and a hardware id.
            // Nothing is deduplicated, so a model under both "Models" and "Models.NTx86" is listed
            // twice.
            for (const auto& line : models->lines)
                if (line.fields.size() >= 2)
                    drivers.push_back({line.key.value_or(""), listed.manufacturer, provider,
                                       driverDateOf(driverVer), driverVersionOf(driverVer)});
        }
    }
    return drivers;
}

// Members of `info` not assigned here keep the caller's values.
void fillDriverInfo(const ListedDriver& driver, SpDrvinfoData& info) {
    info.driverType = SPDIT_CLASSDRIVER;
    info.reserved = 0;
    copyText(driver.description, info.description, sizeof info.description);
    copyText(driver.manufacturer, info.mfgName, sizeof info.mfgName);
    copyText(driver.provider, info.providerName, sizeof info.providerName);
    info.driverDate = driver.date;
    info.driverVersion = driver.version;
}

} // namespace platform::devices
