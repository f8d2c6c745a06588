/*
 * Keeps property records in a queue bounded at kLimit, beside one armed failure that only an exact
 * code and index uses up.
 */
#include "sim/kernel/property_log.h"

namespace sim {

bool PropertyLog::takeFailure(uint32_t code, uint32_t index) {
    if (!m_failure || m_failure->code != code || m_failure->index != index)
        return false;
    m_failure.reset();
    return true;
}

void PropertyLog::add(const PropertyRecord& record) {
    if (m_records.size() >= kLimit)
        m_records.pop_front();
    m_records.push_back(record);
}

} // namespace sim
