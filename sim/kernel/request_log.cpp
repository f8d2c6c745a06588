/*
 * Renders request records as single lines of text and keeps the bounded log they are held in. Text
 * is built from the record alone: describe puts the number first and leaves class control requests
 * to describeControl, which names the request and adds data in hex. Adding numbers a record, trims
 * it and then makes room for it.
 */
#include "sim/kernel/request_log.h"

#include <cstdio>

namespace sim {

namespace {

const char* requestName(uint8_t request) {
    switch (request) {
    case kSetCur:
        return "SET_CUR";
    case kGetCur:
        return "GET_CUR";
    case kGetMin:
        return "GET_MIN";
    case kGetMax:
        return "GET_MAX";
    case kGetRes:
        return "GET_RES";
    default:
        return nullptr;
    }
}

std::string hex(const std::vector<uint8_t>& data) {
    std::string text;
    char byte[4];
    for (uint8_t b : data) {
        std::snprintf(byte, sizeof byte, "%02x", b);
        text += (text.empty() ? "" : " ") + std::string(byte);
    }
    return text;
}

std::string describeControl(const RequestRecord& r) {
    const ControlSetup& s = r.setup;
    char head[96];
    // Declared at function level because `name` may point into it until the line has been
    // formatted.
    char unnamed[16];
    const char* name = requestName(s.request);
    if (!name) {
        std::snprintf(unnamed, sizeof unnamed, "request=0x%02x", s.request);
        name = unnamed;
    }
    std::snprintf(head, sizeof head, "%s type=0x%02x value=0x%04x index=0x%04x length=%u", name,
                  s.requestType, s.value, s.index, s.length);
    std::string text = head;
    bool answered = s.requestType & 0x80;
    // The dots mark trimmed data: a length of 20 with 8 bytes kept prints those 8 and then " ...".
    if (!r.data.empty() && (!answered || r.served))
        text += (answered ? " answer=" : " data=") + hex(r.data) + (r.data.size() < s.length ? " ..." : "");
    return r.served ? text : text + " refused";
}

} // namespace

std::string describe(const RequestRecord& r) {
    std::string text = std::to_string(r.sequence) + " ";
    switch (r.kind) {
    case RequestRecord::Kind::Control:
        return text + describeControl(r);
    case RequestRecord::Kind::BlockRead:
        return text + (r.served ? "block read" : "block read failed");
    case RequestRecord::Kind::BlockWrite:
        return text + "block write " + r.changes + (r.restart ? " restart" : "");
    }
    return text;
}

void RequestLog::add(RequestRecord record) {
    // The number comes from the counter, not the queue, so dropping or clearing records never
    // makes a number repeat.
    record.sequence = m_next++;
    if (record.data.size() > RequestRecord::kDataLimit)
        record.data.resize(RequestRecord::kDataLimit);
    if (record.changes.size() > RequestRecord::kTextLimit)
        record.changes.resize(RequestRecord::kTextLimit);
    if (m_records.size() >= kLimit)
        m_records.pop_front();
    m_records.push_back(std::move(record));
}

void RequestLog::restore(const std::vector<RequestRecord>& records, uint32_t next) {
    // With kLimit at 1024, 1030 records give a skip of 6, and the oldest six are left out.
    size_t skip = records.size() > kLimit ? records.size() - kLimit : 0;
    m_records.assign(records.begin() + long(skip), records.end());
    m_next = next;
}

} // namespace sim
