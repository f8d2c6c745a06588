#include "setup/driverlistsoperation.h"

#include "platform/devices/setupapi.h"
#include "platform/files/files.h"
#include "platform/files/findfile.h"
#include "platform/registry/names.h"

#include <map>

namespace setup {

using namespace platform;

namespace {

// The precompiled files of the folder: folded name → name.
std::map<std::string, std::string> precompiledIn(const std::string& folder) {
    std::map<std::string, std::string> names;
    FindData found;
    Handle search = findFirstFile(folder + "\\*.pnf", &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        names[registry::foldName(found.fileName)] = found.fileName;
    } while (findNextFile(search, &found));
    findClose(search);
    return names;
}

} // namespace

bool RebuildDriverDatabase() {
    HDEVINFO list = setupDiGetClassDevs(nullptr, DIGCF_ALLCLASSES);
    if (list == INVALID_HANDLE_VALUE)
        return false;
    bool built = setupDiBuildDriverInfoList(list, nullptr, SPDIT_CLASSDRIVER);
    if (built)
        setupDiDestroyDriverInfoList(list, nullptr, SPDIT_CLASSDRIVER);
    setupDiDestroyDeviceInfoList(list);
    return built;
}

std::unique_ptr<DriverListsOperation>
DriverListsOperation::fromJournal(const std::vector<JournalRecord>& records) {
    auto op = std::make_unique<DriverListsOperation>("");
    for (const auto& record : records) {
        if (std::string folder = record.get("folder"); !folder.empty())
            op->m_folder = folder;
        for (const auto& name : record.getAll("existing"))
            op->m_existing.insert(name);
    }
    return op;
}

bool DriverListsOperation::Do(InstallContext& context) {
    context.SetStatus(m_status);
    m_folder = context.folder(FolderInf);
    m_existing.clear();
    JournalRecord record{"note", -1, {{"folder", m_folder}}};
    for (const auto& [name, asFound] : precompiledIn(m_folder)) {
        m_existing.insert(name);
        record.add("existing", name);
    }
    if (!context.Note(record))
        return false;
    m_built = RebuildDriverDatabase();
    return true;
}

void DriverListsOperation::Undo(InstallContext& /*context*/) {
    if (m_folder.empty())
        return;
    for (const auto& [name, asFound] : precompiledIn(m_folder))
        if (!m_existing.count(name))
            deleteFile(m_folder + "\\" + asFound);
}

} // namespace setup
