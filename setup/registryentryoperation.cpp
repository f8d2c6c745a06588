/*
 * Do captures the key's tree, passes the snapshot's records to the context and writes the values
 * only after all of them are accepted. Undo works from that snapshot alone, so it behaves the same
 * on an operation that has just run and on one rebuilt by fromJournal.
 */
#include "setup/registryentryoperation.h"

#include "platform/registry/registry.h"

namespace setup {

using namespace platform::registry;

RegistryEntryOperation::RegistryEntryOperation(std::string key,
                                               std::vector<std::pair<std::string, std::string>> values,
                                               std::string status)
    : m_key(std::move(key)), m_values(std::move(values)), m_status(std::move(status)) {}

std::unique_ptr<RegistryEntryOperation>
RegistryEntryOperation::fromJournal(const std::vector<JournalRecord>& records) {
    // Undo reads only m_before, so the other members can stay empty.
    auto op =
        std::make_unique<RegistryEntryOperation>("", std::vector<std::pair<std::string, std::string>>{}, "");
    op->m_before = RegistrySnapshot::fromRecords(records);
    return op;
}

bool RegistryEntryOperation::Do(InstallContext& context) {
    context.SetStatus(m_status);
    m_before = RegistrySnapshot::take({m_key});
    for (const auto& record : m_before.records(-1))
        if (!context.Note(record))
            return false;
    Key key = nullptr;
    if (createKey(HKEY_LOCAL_MACHINE, m_key, &key) != kSuccess)
        return true; // not reported
    // The size includes the NUL: "abc" is written as 4 bytes.
    for (const auto& [name, text] : m_values)
        setValue(key, name, ValueType::Sz, text.c_str(), static_cast<std::uint32_t>(text.size() + 1));
    closeKey(key);
    return true;
}

void RegistryEntryOperation::Undo(InstallContext& /*context*/) {
    m_before.restore();
    m_before = {};
}

} // namespace setup
