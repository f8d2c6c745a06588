// The Tarvo preset in the registry: one DWORD per field, in a fixed order.

#include "asio/kztarvomixer.h"

namespace {

// The kind must match the type behind the target, Byte for uint8_t, Flag for bool and Word for
// uint32_t, because store and fetch cast the untyped pointer by it alone.
enum class FieldKind { Byte, Flag, Word };

struct Field {
    const char* name;
    FieldKind kind;
    void* target;
};

// The stored order of the values.
template <typename Fn> void forEachField(TarvoPreset& p, Fn fn) {
    // The entries point into p, so a Field must not be kept longer than the preset it came from.
    const Field fields[] = {
        {"GangMode", FieldKind::Flag, &p.gangMode},
        {"Freq", FieldKind::Word, &p.freq},
        {"AutoFreq", FieldKind::Word, &p.autoFreq},
        {"Outmix", FieldKind::Word, &p.outmix},
        {"ProfessionalMode", FieldKind::Flag, &p.professionalMode},
        {"ClockSrc", FieldKind::Word, &p.clockSrc},
        {"InputSrcA", FieldKind::Word, &p.inputSrcA},
        {"InputSrcD", FieldKind::Word, &p.inputSrcD},
        {"Volume0", FieldKind::Byte, &p.volume[0]},
        {"Volume1", FieldKind::Byte, &p.volume[1]},
        {"Volume2", FieldKind::Byte, &p.volume[2]},
        {"Volume3", FieldKind::Byte, &p.volume[3]},
        {"AnalogMx0", FieldKind::Word, &p.analogMx[0]},
        {"AnalogMx1", FieldKind::Word, &p.analogMx[1]},
        {"AnalogMx2", FieldKind::Word, &p.analogMx[2]},
        {"DigitalMx0", FieldKind::Word, &p.digitalMx[0]},
        {"DigitalMx1", FieldKind::Word, &p.digitalMx[1]},
        {"DigitalMx2", FieldKind::Word, &p.digitalMx[2]},
    };
    for (const Field& f : fields)
        fn(f);
}

// Narrows to the field's type before any range check: any nonzero value makes a Flag true, and a
// Byte keeps the low eight bits.
void store(const Field& f, uint32_t value) {
    switch (f.kind) {
    case FieldKind::Byte:
        *static_cast<uint8_t*>(f.target) = uint8_t(value);
        return;
    case FieldKind::Flag:
        *static_cast<bool*>(f.target) = value != 0;
        return;
    case FieldKind::Word:
        *static_cast<uint32_t*>(f.target) = value;
        return;
    }
}

uint32_t fetch(const Field& f) {
    switch (f.kind) {
    case FieldKind::Byte:
        return *static_cast<const uint8_t*>(f.target);
    case FieldKind::Flag:
        return *static_cast<const bool*>(f.target) ? 1 : 0;
    case FieldKind::Word:
        return *static_cast<const uint32_t*>(f.target);
    }
    return 0;
}

} // namespace

// A value that cannot be read leaves its field as it was, which during construction means the
// default from the struct. Range checks wait until all the fields are in.
void KzTarvoMixer::loadPreset() {
    auto key = m_settings.subKey("TarvoSettings");
    forEachField(m_preset, [&](const Field& f) {
        uint32_t value = 0;
        if (key->readDword(f.name, &value))
            store(f, value);
    });
    m_preset.validate();
}

void KzTarvoMixer::savePreset() {
    // Callers can write anything through preset(), so the live preset is brought into range first
    // and only values that loadPreset would accept are stored.
    m_preset.validate();
    auto key = m_settings.subKey("TarvoSettings");
    forEachField(m_preset, [&](const Field& f) { key->writeDword(f.name, fetch(f)); });
}
