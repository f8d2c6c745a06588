#pragma once

// The mixer hardware of the Tarvo units. The host reaches it only through SET_CUR requests on
// one audio-class unit (4 or 5): line words on lines 1 and 2 (value 0x0201/0x0202, 16-bit data)
// and a select level (value 0x0100, one byte). Between select 1 and select 0 the line words
// form command words and data bytes (four words each), and those form the transactions:
//   simple command C      : command C
//   register write (R, V) : command 2, data R, data V, command 0
//   bit register write    : command 3, data r + 224, data value, command 0 (r = 0 or 1)
// The decoded state (registers, the two bit registers, what the simple commands set) can be read
// back, and the last kTransactionLimit transactions in order. Called by the kernel driver
// stand-in, one request at a time; tests read it afterwards.

#include "sim/hardware/class_control.h"

#include <array>
#include <deque>
#include <vector>

namespace sim {

class TarvoHardware final : public ClassControlTarget {
public:
    static constexpr size_t kTransactionLimit = 1024;

    // One decoded transaction: a simple command (a = the command), a register write (a = the
    // register, b = the value) or a bit register write (a = 0 or 1, b = the value).
    struct Transaction {
        enum Kind : uint8_t { Command, Register, Bits } kind;
        uint8_t a;
        uint8_t b = 0;
        bool operator==(const Transaction&) const = default;
    };

    // What the simple commands set, -1 until one has been received: frequency 0..2 (commands
    // 8..10), automatic frequency 0..1 (13, 14), professional mode 0..1 (11 off, 12 on).
    struct Modes {
        int8_t frequency = -1;
        int8_t autoFrequency = -1;
        int8_t professionalMode = -1;
        bool operator==(const Modes&) const = default;
    };

    explicit TarvoHardware(uint8_t unit) : m_unit(unit) {}

    bool handle(const ControlSetup& setup, std::span<uint8_t> data) override;

    uint8_t unit() const { return m_unit; }
    uint8_t reg(uint8_t address) const { return m_registers[address]; }
    uint8_t bitRegister(int r) const { return m_bitRegisters[r & 1]; }
    const std::deque<Transaction>& transactions() const { return m_transactions; }
    int malformedTransactions() const { return m_malformed; }
    bool selected() const { return m_select; }
    FailureInjection& failures() { return m_failures; }

    // Device-state restore: registers, bit registers and modes as saved. A transaction under way
    // goes on.
    void restore(const std::array<uint8_t, 256>& registers, const std::array<uint8_t, 2>& bits,
                 const Modes& modes) {
        m_registers = registers;
        m_bitRegisters = bits;
        m_modes = modes;
    }
    const std::array<uint8_t, 256>& registers() const { return m_registers; }
    const Modes& modes() const { return m_modes; }

    // What the registers and commands mean on this hardware.
    uint8_t volume(int channel) const { return m_registers[0xA4 + (channel & 3)]; }
    int frequency() const { return m_modes.frequency; }
    int autoFrequency() const { return m_modes.autoFrequency; }
    int professionalMode() const { return m_modes.professionalMode; }

private:
    struct Item {
        bool command;
        uint8_t value;
    };

    void command(uint8_t c);
    void record(const Transaction& t);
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
    Modes m_modes;
    std::deque<Transaction> m_transactions;
    int m_malformed = 0;
};

} // namespace sim
