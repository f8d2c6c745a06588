#pragma once

// The mixer hardware of the Tarvo units. The host reaches it only through SET_CUR requests on
// one audio-class unit (4 or 5): line words on lines 1 and 2 (value 0x0201/0x0202, 16-bit data)
// and a select level (value 0x0100, one byte). Between select 1 and select 0 the line words
// form command words and data bytes (four words each), and those form the transactions:
//   simple command C      : command C
//   register write (R, V) : command 2, data R, data V, command 0
//   bit register write    : command 3, data r + 224, data value, command 0 (r = 0 or 1)
// The decoded state (registers, the two bit registers, the log of simple commands) can be read
// back. Called by the kernel driver stand-in, one request at a time; tests read it afterwards.

#include "sim/hardware/class_control.h"

#include <array>
#include <vector>

namespace sim {

class TarvoHardware final : public ClassControlTarget {
public:
    explicit TarvoHardware(uint8_t unit) : m_unit(unit) {}

    bool handle(const ControlSetup& setup, std::span<uint8_t> data) override;

    uint8_t unit() const { return m_unit; }
    uint8_t reg(uint8_t address) const { return m_registers[address]; }
    uint8_t bitRegister(int r) const { return m_bitRegisters[r & 1]; }
    const std::vector<uint8_t>& commandLog() const { return m_commands; }
    int malformedTransactions() const { return m_malformed; }
    bool selected() const { return m_select; }
    FailureInjection& failures() { return m_failures; }

    // Device-state restore: registers and bit registers as saved.
    void restore(const std::array<uint8_t, 256>& registers, const std::array<uint8_t, 2>& bits) {
        m_registers = registers;
        m_bitRegisters = bits;
    }
    const std::array<uint8_t, 256>& registers() const { return m_registers; }

    // What the registers and commands mean on this hardware.
    uint8_t volume(int channel) const { return m_registers[0xA4 + (channel & 3)]; }
    // From the last of the simple commands that set each: -1 until one has been received.
    int frequency() const { return lastOf(8, 10); }         // commands 8, 9, 10: 0, 1, 2
    int autoFrequency() const { return lastOf(13, 14); }    // commands 13, 14: 0, 1
    int professionalMode() const { return lastOf(11, 12); } // commands 11 off, 12 on

private:
    struct Item {
        bool command;
        uint8_t value;
    };

    int lastOf(uint8_t first, uint8_t last) const;
    bool lineWord(int line, uint16_t word);
    void decodeGroup();
    void finishTransaction();

    uint8_t m_unit;
    FailureInjection m_failures;
    bool m_select = false;
    std::vector<uint16_t> m_words; // line words of the item being received, lines alternating 1, 2
    std::vector<Item> m_items;     // items of the current transaction
    std::array<uint8_t, 256> m_registers{};
    std::array<uint8_t, 2> m_bitRegisters{};
    std::vector<uint8_t> m_commands;
    int m_malformed = 0;
};

} // namespace sim
