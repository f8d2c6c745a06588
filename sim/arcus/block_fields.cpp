/*
 * Turns a HardwareBlock into a flat list of named text values and back, and describes how two
 * blocks differ in those terms. Reading walks the three sections in blockFields; writing goes
 * through setBlockField, which splits the dotted name, picks a setter by its shape and resolves
 * section, unit and channel in turn. blockChanges rests on both directions: it reads two blocks as
 * fields, replays the changes on a copy and counts the bytes that still differ. Names and values
 * the reading side produces must therefore stay acceptable to the writing side.
 */
#include "sim/arcus/block_fields.h"

#include "sim/arcus/arcus_mixer.h"

#include <bit>
#include <charconv>
#include <cstring>
#include <map>

namespace sim {

using namespace kzaudio;
using platform::Error;
using platform::ErrorOr;

namespace {

constexpr const char* kSectionNames[3] = {"out", "in", "mon"};

// Index order matches kSectionNames: 0 output, 1 input, 2 monitor. Being a template, it serves
// both the const block that is read and the mutable one that is written. Other indices also yield
// the monitor section, so callers must rule out -1 first.
template <typename Block> auto& sectionAt(Block& b, int i) {
    return i == 0 ? b.output : i == 1 ? b.input : b.monitor;
}

int sectionIndex(std::string_view name) {
    for (int i = 0; i < 3; ++i)
        if (name == kSectionNames[i])
            return i;
    return -1;
}

// Gives the bit number of a mask with exactly one bit: 0x04 becomes "2". For 0x00 or 0x06 there is
// no single choice to name.
std::string maskIndex(uint8_t mask) {
    return std::to_string(std::popcount(mask) == 1 ? std::countr_zero(mask) : -1);
}

const char* onOff(bool on) {
    return on ? "on" : "off";
}

// The parts are views into the caller's text and last no longer than it does. An empty text or a
// trailing dot still gives an empty last part, so the result has at least one element.
std::vector<std::string_view> split(std::string_view text) {
    std::vector<std::string_view> parts;
    for (size_t dot; (dot = text.find('.')) != std::string_view::npos; text.remove_prefix(dot + 1))
        parts.push_back(text.substr(0, dot));
    parts.push_back(text);
    return parts;
}

ErrorOr<long> number(std::string_view text, long minimum, long maximum, const std::string& what) {
    long n = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    // from_chars stops at the first character it cannot use, so "12x" parses as 12 and only the
    // comparison of end rejects it.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || n < minimum ||
        n > maximum)
        return Error(what + " is a number from " + std::to_string(minimum) + " to " +
                     std::to_string(maximum) + ", not \"" + std::string(text) + "\"");
    return n;
}

ErrorOr<uint8_t> flag(std::string_view text, const std::string& what) {
    if (text == "on")
        return uint8_t(1);
    if (text == "off")
        return uint8_t(0);
    // The byte is kept as given, so a mute state of 7 listed by blockFields can be written back
    // unchanged.
    auto n = number(text, 0, 255, what + " (on, off or a byte)");
    if (n.isError())
        return n.releaseError();
    return uint8_t(n.value());
}

ErrorOr<int> indexIn(std::string_view text, int count, const std::string& what) {
    if (count == 0)
        return Error(what + ": there are none");
    auto n = number(text, 0, count - 1, what);
    if (n.isError())
        return n.releaseError();
    return int(n.value());
}

struct UnitRef {
    MixerUnit* unit;
    std::string name; // "out.1"
};

struct SectionRef {
    MixerSection* section;
    const char* name;
};

ErrorOr<SectionRef> sectionOf(HardwareBlock& b, std::string_view name) {
    int s = sectionIndex(name);
    if (s < 0)
        return Error("no section \"" + std::string(name) + "\"; the sections are out, in and mon");
    return SectionRef{&sectionAt(b, s), kSectionNames[s]};
}

ErrorOr<UnitRef> unitOf(HardwareBlock& b, std::string_view sectionName, std::string_view index) {
    SectionRef s = TRY(sectionOf(b, sectionName));
    int u = TRY(indexIn(index, unitsOf(*s.section), std::string("a unit of ") + s.name));
    return UnitRef{&s.section->units[u], std::string(s.name) + "." + std::to_string(u)};
}

ErrorOr<void> setChannel(HardwareBlock& b, const std::vector<std::string_view>& parts,
                         std::string_view value) {
    UnitRef ref = TRY(unitOf(b, parts[0], parts[1]));
    int c = TRY(indexIn(parts[2], channelsOf(*ref.unit), "a channel of " + ref.name));
    ref.unit->channel[c].value = int16_t(TRY(number(value, INT16_MIN, INT16_MAX, "a channel value")));
    return {};
}

ErrorOr<void> setUnitFlag(HardwareBlock& b, const std::vector<std::string_view>& parts,
                          std::string_view value) {
    UnitRef ref = TRY(unitOf(b, parts[1], parts[2]));
    uint8_t on = TRY(flag(value, std::string(parts[0])));
    // The gang byte is inverted: "on" stores 0 in gangOff, and "off" stores 1. The value was
    // parsed before this point, so a bad one leaves the unit untouched.
    if (parts[0] == "mute")
        ref.unit->muteState = on;
    else
        ref.unit->gangOff = on ? 0 : 1;
    return {};
}

ErrorOr<void> setSelection(HardwareBlock& b, std::string_view sectionName, std::string_view value) {
    UnitRef ref = TRY(unitOf(b, sectionName, value));
    SectionRef s = TRY(sectionOf(b, sectionName));
    // The pointer distance is the unit's index: unit 2 stores 1 << 2 = 0x04, replacing the
    // previous selection.
    s.section->selectedUnitMask = uint8_t(1u << (ref.unit - s.section->units));
    return {};
}

void addUnitFields(std::vector<BlockField>& fields, const MixerSection& section, const char* name) {
    for (int u = 0; u < unitsOf(section); ++u) {
        const MixerUnit& unit = section.units[u];
        std::string id = std::string(name) + "." + std::to_string(u);
        for (int c = 0; c < channelsOf(unit); ++c)
            fields.push_back({id + "." + std::to_string(c), std::to_string(unit.channel[c].value)});
        fields.push_back({"mute." + id, std::to_string(unit.muteState)});
        fields.push_back({"gang." + id, onOff(unit.gangOff == 0)});
    }
    if (section.layout == kMixerLayoutSelector && unitsOf(section) > 0)
        fields.push_back({std::string("select.") + name, maskIndex(section.selectedUnitMask)});
}

} // namespace

std::vector<BlockField> blockFields(const HardwareBlock& block) {
    std::vector<BlockField> fields;
    for (int s = 0; s < 3; ++s)
        addUnitFields(fields, sectionAt(block, s), kSectionNames[s]);
    fields.push_back({"sync", maskIndex(block.clockSourceMask)});
    fields.push_back({"monitor", onOff(block.inputMonitoringOn)});
    fields.push_back({"asio", onOff(block.inputMonitoringAsioControlled)});
    return fields;
}

ErrorOr<void> setBlockField(HardwareBlock& block, std::string_view name, std::string_view value) {
    auto parts = split(name);
    // A first part that names a section means a channel value; "mute" and "gang" put the section
    // second and are told apart below.
    if (parts.size() == 3 && sectionIndex(parts[0]) >= 0)
        return setChannel(block, parts, value);
    if (parts.size() == 3 && (parts[0] == "mute" || parts[0] == "gang"))
        return setUnitFlag(block, parts, value);
    if (parts.size() == 2 && parts[0] == "select")
        return setSelection(block, parts[1], value);
    if (name == "sync") {
        int i = TRY(indexIn(value, syncSourcesOf(block), "a sync source"));
        block.clockSourceMask = uint8_t(1u << i);
        return {};
    }
    if (name == "monitor" || name == "asio") {
        uint8_t on = TRY(flag(value, std::string(name)));
        (name == "monitor" ? block.inputMonitoringOn : block.inputMonitoringAsioControlled) = on ? 1 : 0;
        return {};
    }
    return Error("no block field \"" + std::string(name) + "\"; the fields are " + kBlockFieldSyntax);
}

std::string blockChanges(const HardwareBlock& before, const HardwareBlock& written) {
    std::map<std::string, std::string> now;
    for (auto& f : blockFields(written))
        now[f.name] = f.value;
    std::string changes;
    // Takes over each reported change, so whatever still differs from written at the end is what
    // the fields did not explain. A gang byte going from 0 to 5 prints gang=off, is replayed as 1
    // and so also counts as one other byte.
    HardwareBlock covered = before;
    for (const auto& f : blockFields(before)) {
        auto it = now.find(f.name);
        // A field that vanished because a count shrank is not listed; the changed count shows up
        // among the other bytes.
        if (it == now.end() || it->second == f.value)
            continue;
        changes += (changes.empty() ? "" : " ") + f.name + "=" + it->second;
        (void)setBlockField(covered, f.name, it->second); // a -1 selection stays uncovered
    }
    if (written.restartRequired)
        changes +=
            std::string(changes.empty() ? "" : " ") + "restart=" + std::to_string(written.restartRequired);
    // Already reported by value, so it must not be counted again below.
    covered.restartRequired = written.restartRequired;
    size_t other = 0;
    auto a = reinterpret_cast<const uint8_t*>(&covered);
    auto b = reinterpret_cast<const uint8_t*>(&written);
    for (size_t i = 0; i < sizeof(HardwareBlock); ++i)
        other += a[i] != b[i];
    if (other)
        changes += (changes.empty() ? "+" : " +") + std::to_string(other) + " other bytes";
    return changes.empty() ? "no change" : changes;
}

} // namespace sim
