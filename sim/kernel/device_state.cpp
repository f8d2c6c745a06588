/*
 * Packs a DeviceState into a byte snapshot and restores it. A snapshot is a 12-byte header (magic,
 * version, payload length), the payload and a checksum over the payload. serialiseState writes the
 * newest format; deserialiseState also takes older ones, and tests the frame, the checksum, the
 * payload's structure and the plausibility of its values in that order, so each stage can rely on
 * the one before. Writer and Reader must handle the same fields in the same order, since the
 * payload carries no field names.
 */
#include "sim/kernel/device_state.h"

#include "sim/arcus/block_fixtures.h"
#include "sim/catalog/products.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace sim {

using platform::Error;
using platform::ErrorOr;

namespace {

constexpr uint8_t kMagic[4] = {'A', 'S', 'D', 'S'};
// Goes up when fields are appended to the payload; readPayload then needs a matching version test
// so that older snapshots still load.
constexpr uint32_t kFormatVersion = 4;
constexpr uint32_t kOldestFormat = 2; // without layouts, Tarvo modes and the log
constexpr size_t kHeaderSize = 12;
constexpr size_t kMaxProductName = 64;
constexpr size_t kMaxLayoutName = 32;

// The 32-bit FNV-1a hash, with the multiplication wrapping modulo 2^32. It detects accidental
// damage.
uint32_t fnv1a(const uint8_t* data, size_t n) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i)
        h = (h ^ data[i]) * 16777619u;
    return h;
}

class Writer {
public:
    void u32(uint32_t v) {
        // Lowest byte first, whatever the host: 0x0102 is stored as 02 01 00 00.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
    }
    void raw(const void* data, size_t n) {
        auto p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + n);
    }
    // Stores the object's memory as it is, so the size and layout of each type passed here are
    // part of the format. Changing one makes existing snapshots unreadable.
    template <typename T> void array(const T& a) {
        static_assert(std::is_trivially_copyable_v<T>);
        raw(&a, sizeof a); // little-endian hosts only, as the records exchanged with drivers
    }
    void text(const std::string& t) {
        u32(uint32_t(t.size()));
        raw(t.data(), t.size());
    }
    void u64(uint64_t v) {
        u32(uint32_t(v));
        u32(uint32_t(v >> 32));
    }
    std::vector<uint8_t> bytes;
};

// Reads from memory it does not own, which must outlive it. A read that does not fit returns false
// and leaves the position alone. m_at never passes m_size, so the subtraction in the length tests
// cannot wrap, whereas adding n to m_at could.
class Reader {
public:
    Reader(const uint8_t* data, size_t n) : m_data(data), m_size(n) {}
    bool u32(uint32_t& v) {
        if (m_size - m_at < 4)
            return false;
        v = m_data[m_at] | m_data[m_at + 1] << 8 | m_data[m_at + 2] << 16 | uint32_t(m_data[m_at + 3]) << 24;
        m_at += 4;
        return true;
    }
    bool raw(void* out, size_t n) {
        if (m_size - m_at < n)
            return false;
        std::memcpy(out, m_data + m_at, n);
        m_at += n;
        return true;
    }
    template <typename T> bool array(T& a) { return raw(&a, sizeof a); }
    bool u64(uint64_t& v) {
        uint32_t low = 0, high = 0;
        if (!u32(low) || !u32(high))
            return false;
        v = low | uint64_t(high) << 32;
        return true;
    }
    // The limit is tested before the resize, so a damaged length cannot trigger a huge allocation.
    bool text(std::string& t, size_t maximum) {
        uint32_t n = 0;
        if (!u32(n) || n > maximum)
            return false;
        t.resize(n);
        return raw(t.data(), n);
    }
    bool atEnd() const { return m_at == m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// This order is the format: readPayload, readLayoutAndLog and readStaging follow it field by
// field. New fields go at the end, where a version test can leave them out for older snapshots.
std::vector<uint8_t> payloadOf(const DeviceState& s) {
    Writer w;
    w.u32(uint32_t(s.product.size()));
    w.raw(s.product.data(), s.product.size());
    w.u32(uint32_t(s.mode));
    w.array(s.flash);
    w.array(s.eeprom);
    w.array(s.properties.monitorRouting);
    w.u32(s.properties.inputLevel);
    w.array(s.properties.outputVolume);
    w.array(s.properties.outputMute);
    w.u32(s.properties.panelPresent);
    w.u32(s.properties.settingsSync);
    w.array(s.mixer);
    w.u32(s.quillen.selector);
    w.array(s.quillen.mutes);
    w.array(s.quillen.volumes);
    w.array(s.tarvoRegisters);
    w.array(s.tarvoBitRegisters);
    w.u32(s.driverVersion);
    w.u32(s.latencyFrames);
    w.u32(s.inputSignal);
    w.array(s.tarvoModes);
    w.text(s.blockLayout);
    w.u32(s.blockRestart);
    w.u32(s.blockReadFailures);
    w.u32(s.requestLogNext);
    w.u32(uint32_t(s.requestLog.size()));
    for (const RequestRecord& r : s.requestLog) {
        w.u32(r.sequence);
        // The last byte packs two flags, 1 for served and 2 for restart, so a record with both
        // holds 3.
        uint8_t head[4] = {uint8_t(r.kind), r.setup.requestType, r.setup.request,
                           uint8_t((r.served ? 1 : 0) | (r.restart ? 2 : 0))};
        w.raw(head, sizeof head);
        // Value in the low half, index in the high half: value 0x0100 with index 2 is stored as
        // 0x00020100.
        w.u32(r.setup.value | uint32_t(r.setup.index) << 16);
        w.u32(r.setup.length);
        w.text(std::string(r.data.begin(), r.data.end()));
        w.text(r.changes);
    }
    w.array(s.staging);
    w.u32(s.flashHolder.process);
    w.u64(s.flashHolder.started);
    w.u64(s.flashHolder.lastMs);
    // `bytes` is a member, so without the move the return would copy the vector.
    return std::move(w.bytes);
}

bool readRecord(Reader& r, RequestRecord& record) {
    uint8_t head[4] = {};
    uint32_t valueIndex = 0, length = 0;
    std::string data;
    if (!r.u32(record.sequence) || !r.raw(head, sizeof head) || !r.u32(valueIndex) || !r.u32(length) ||
        !r.text(data, RequestRecord::kDataLimit) || !r.text(record.changes, RequestRecord::kTextLimit))
        return false;
    record.kind = RequestRecord::Kind(head[0]);
    record.setup =
        ControlSetup{head[1], head[2], uint16_t(valueIndex), uint16_t(valueIndex >> 16), uint16_t(length)};
    record.served = head[3] & 1;
    record.restart = head[3] & 2;
    record.data.assign(data.begin(), data.end());
    // Checked on the raw numbers, as the narrowing above has already dropped the high bits of
    // `length`. The record may hold an invalid kind until then, but false makes the caller give up
    // the whole snapshot.
    return head[0] <= uint8_t(RequestRecord::Kind::BlockWrite) && length <= 0xFFFF && head[3] <= 3;
}

// What format 3 added.
bool readLayoutAndLog(Reader& r, DeviceState& s) {
    uint32_t count = 0;
    if (!r.array(s.tarvoModes) || !r.text(s.blockLayout, kMaxLayoutName) || !r.u32(s.blockRestart) ||
        !r.u32(s.blockReadFailures) || !r.u32(s.requestLogNext) || !r.u32(count) ||
        count > RequestLog::kLimit)
        return false;
    // The count has been held to the log's limit by now, which bounds this allocation.
    s.requestLog.resize(count);
    for (RequestRecord& record : s.requestLog)
        if (!readRecord(r, record))
            return false;
    return true;
}

// What format 4 added.
bool readStaging(Reader& r, DeviceState& s) {
    return r.array(s.staging) && r.u32(s.flashHolder.process) && r.u64(s.flashHolder.started) &&
           r.u64(s.flashHolder.lastMs);
}

bool readPayload(Reader& r, DeviceState& s, uint32_t version) {
    uint32_t nameLength = 0, mode = 0, selector = 0;
    if (!r.u32(nameLength) || nameLength > kMaxProductName)
        return false;
    s.product.resize(nameLength);
    // The chain stops at the first read that fails. Fields a version lacks are skipped by its
    // version test and keep the defaults of DeviceState, so a format 2 snapshot loads with an
    // empty request log.
    bool ok = r.raw(s.product.data(), nameLength) && r.u32(mode) && r.array(s.flash) && r.array(s.eeprom) &&
              r.array(s.properties.monitorRouting) && r.u32(s.properties.inputLevel) &&
              r.array(s.properties.outputVolume) && r.array(s.properties.outputMute) &&
              r.u32(s.properties.panelPresent) && r.u32(s.properties.settingsSync) && r.array(s.mixer) &&
              r.u32(selector) && r.array(s.quillen.mutes) && r.array(s.quillen.volumes) &&
              r.array(s.tarvoRegisters) && r.array(s.tarvoBitRegisters) && r.u32(s.driverVersion) &&
              r.u32(s.latencyFrames) && r.u32(s.inputSignal) && (version < 3 || readLayoutAndLog(r, s)) &&
              (version < 4 || readStaging(r, s));
    // Undoes the unsigned cast made when writing: a mode of -1 is stored as 0xFFFFFFFF and comes
    // back as -1.
    s.mode = int32_t(mode);
    s.quillen.selector = uint8_t(selector);
    // Bytes left over mean the payload does not match its version, so they count as damage. The
    // selector is tested in its wide form, because 0x101 would otherwise pass as 1.
    return ok && r.atEnd() && selector <= 0xFF;
}

// A well-formed blob can still hold values no device has: those are refused too.
bool plausible(const DeviceState& s) {
    // The mode is valid only in relation to the product, so both are looked up in the catalogue
    // together.
    const Product* product = findProduct(s.product);
    if (!product || !findPersonality(*product, s.mode))
        return false;
    const auto& p = s.properties;
    // The maximum is inclusive; the values are compared as unsigned, so a lower bound is not
    // needed.
    auto within = [](const auto& values, uint32_t max) {
        return std::ranges::all_of(values, [max](uint32_t v) { return v <= max; });
    };
    // These modes were read as raw memory, so this is the first test of their ranges; -1 is
    // accepted for each of the three.
    const auto& t = s.tarvoModes;
    bool tarvo = t.frequency >= -1 && t.frequency <= 2 && t.autoFrequency >= -1 && t.autoFrequency <= 1 &&
                 t.professionalMode >= -1 && t.professionalMode <= 1;
    bool block = (s.blockLayout.empty() || isBlockLayoutName(s.blockLayout)) &&
                 s.blockRestart <= uint32_t(RestartRule::Never) &&
                 s.blockReadFailures <= kMaxBlockReadFailures;
    return within(p.monitorRouting, 3) && p.inputLevel <= 63 && within(p.outputVolume, 63) &&
           within(p.outputMute, 1) && p.panelPresent <= 1 && s.quillen.selector >= 1 &&
           s.quillen.selector <= 3 && s.latencyFrames <= kMaxLatencyFrames && s.inputSignal <= 1 && tarvo &&
           block;
}

} // namespace

std::vector<uint8_t> serialiseState(const DeviceState& state) {
    std::vector<uint8_t> payload = payloadOf(state);
    Writer w;
    w.raw(kMagic, 4);
    w.u32(kFormatVersion);
    // The length counts the payload alone: 1000 bytes of payload make a snapshot of 12 + 1000 + 4
    // = 1016.
    w.u32(uint32_t(payload.size()));
    w.raw(payload.data(), payload.size());
    w.u32(fnv1a(payload.data(), payload.size()));
    return std::move(w.bytes);
}

ErrorOr<DeviceState> deserialiseState(const std::vector<uint8_t>& blob) {
    // The smallest size accepted is 16 bytes, which keeps the header reads in bounds and the
    // subtraction in the length test from wrapping.
    if (blob.size() < kHeaderSize + 4 || std::memcmp(blob.data(), kMagic, 4) != 0)
        return Error("device state: not a device-state snapshot");
    // Covers the version and length after the magic. Both reads fit exactly in these 8 bytes, so
    // their results can be ignored.
    Reader header(blob.data() + 4, 8);
    uint32_t version = 0, length = 0;
    (void)header.u32(version);
    (void)header.u32(length);
    if (version < kOldestFormat || version > kFormatVersion)
        return Error("device state: unknown format version " + std::to_string(version));
    // Has to match exactly, so both cut-off snapshots and ones with extra bytes are refused. The
    // checksum's position below depends on it.
    if (length != blob.size() - kHeaderSize - 4)
        return Error("device state: length does not match the snapshot");
    const uint8_t* payload = blob.data() + kHeaderSize;
    Reader sum(payload + length, 4);
    uint32_t checksum = 0;
    (void)sum.u32(checksum);
    // Compared before any field is parsed, so a damaged payload is reported as such and not as a
    // malformed one.
    if (checksum != fnv1a(payload, length))
        return Error("device state: checksum mismatch");
    DeviceState state;
    Reader r(payload, length);
    if (!readPayload(r, state, version))
        return Error("device state: payload is malformed");
    // Comes last because it needs the complete state; the message can name the product since the
    // payload has been read in full.
    if (!plausible(state))
        return Error("device state: values out of range for " + state.product);
    return state;
}

} // namespace sim
