#include "setup/infinfo.h"

#include "platform/devices/setupinf.h"

#include <optional>

namespace setup {

namespace {

using namespace platform;

// Field `index` of the line; nothing when the line has no such field.
std::optional<std::string> field(const InfContext& context, std::uint32_t index) {
    // The first call asks for the size, which includes the terminating null; the second fetches
    // the text. A field "abc" gives size 4 and is cut back to 3 characters.
    std::uint32_t size = 0;
    if (!setupGetStringField(&context, index, nullptr, 0, &size) || size == 0)
        return std::nullopt;
    std::string text(size, '\0');
    if (!setupGetStringField(&context, index, text.data(), size, nullptr))
        return std::nullopt;
    text.resize(size - 1);
    return text;
}

// Works like field, but for the whole line, because readVersion splits DriverVer at the comma
// itself.
std::optional<std::string> lineText(const InfContext& context) {
    std::uint32_t size = 0;
    if (!setupGetLineText(&context, nullptr, 0, &size) || size == 0)
        return std::nullopt;
    std::string text(size, '\0');
    if (!setupGetLineText(&context, text.data(), size, nullptr))
        return std::nullopt;
    text.resize(size - 1);
    return text;
}

// The first field of the line with that key in the section.
std::optional<std::string> value(HINF inf, const char* section, const char* key) {
    InfContext context;
    if (!setupFindFirstLine(inf, section, key, &context))
        return std::nullopt;
    return field(context, 1);
}

bool readVersion(HINF inf, InfInfo& info) {
    auto className = value(inf, "Version", "Class");
    auto provider = value(inf, "Version", "Provider");
    InfContext context;
    std::optional<std::string> driverVer;
    if (setupFindFirstLine(inf, "Version", "DriverVer", &context))
        driverVer = lineText(context);
    std::optional<std::string> models;
    if (setupFindFirstLine(inf, "Manufacturer", nullptr, &context))
        models = field(context, 1);
    if (!className || !provider || !driverVer || !models)
        return false;
    info.className = *className;
    info.provider = *provider;
    auto comma = driverVer->find(',');
    info.driverVersion = comma == std::string::npos ? std::string() : driverVer->substr(comma + 1);
    info.modelsSection = *models;
    // The system wants room for the class name, which is not kept (MAX_CLASS_NAME_LEN characters).
    char classText[32] = {};
    return setupDiGetINFClass(info.path, &info.classGuid, classText, sizeof classText, nullptr);
}

InfReadResult readModels(HINF inf, InfInfo& info) {
    InfContext context;
    if (!setupFindFirstLine(inf, info.modelsSection, nullptr, &context))
        return InfReadResult::Ok; // a models section without lines installs nothing
    do {
        if (info.models.size() >= kMaxModels)
            return InfReadResult::TooManyModels;
        // In "Name = Sect, HwId" field 0 is the key "Name", field 1 is "Sect" and field 2 is
        // "HwId".
        auto install = field(context, 1);
        auto hardwareId = field(context, 2);
        // An empty hardware id would match every device of the class.
        if (!install || !hardwareId || hardwareId->empty())
            return InfReadResult::Unreadable;
        // The values follow the order of InfModel's members, so the hardware id comes before the
        // install section. A line without a key is allowed and gets an empty description.
        info.models.push_back({*hardwareId, *install, field(context, 0).value_or(""), false, false});
    } while (setupFindNextLine(&context, &context));
    return InfReadResult::Ok;
}

} // namespace

InfReadResult readInfInfo(InfInfo& info) {
    // Clearing first lets the same InfInfo be read again without doubling its models.
    info.models.clear();
    HINF inf = setupOpenInfFile(info.path, INF_STYLE_WIN4, nullptr);
    if (inf == INVALID_HANDLE_VALUE)
        return InfReadResult::Unreadable;
    InfReadResult result = readVersion(inf, info) ? readModels(inf, info) : InfReadResult::Unreadable;
    setupCloseInfFile(inf);
    return result;
}

} // namespace setup
