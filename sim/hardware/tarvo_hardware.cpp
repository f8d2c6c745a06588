/*
 * Decodes the serial protocol of a chip whose select and two data lines are driven through USB
 * control requests. Raising select starts a transaction, four line words form a group that decodes
 * to one command or data item, and dropping select makes finishTransaction carry out the collected
 * items. Words that break the pattern are counted as malformed, yet their requests still succeed.
 * Completed transactions go into a bounded history and update the registers or modes.
 */
#include "sim/hardware/tarvo_hardware.h"

namespace sim {

namespace {

constexpr uint16_t kSelectValue = 0x0100;
constexpr uint16_t kLine1Value = 0x0201;
constexpr uint16_t kLine2Value = 0x0202;
constexpr uint16_t kIdle = 0xFFF;
constexpr uint16_t kCommandMark = 0x70;
constexpr uint16_t kDataMark = 0xF0;
constexpr uint8_t kRegisterWrite = 2;
constexpr uint8_t kBitRegisterWrite = 3;
constexpr uint8_t kEnd = 0;
constexpr uint8_t kBitRegisterBase = 224;

} // namespace

bool TarvoHardware::handle(const ControlSetup& setup, std::span<uint8_t> data) {
    if (m_failures.consume())
        return false;
    // The index must match exactly: the unit in the high byte and 0 in the low byte.
    if (setup.requestType != kRequestTypeClassInterfaceOut || setup.request != kSetCur ||
        setup.index != uint16_t(m_unit << 8))
        return false;
    if (setup.value == kSelectValue && data.size() == 1) {
        if (data[0] > 1)
            return false;
        if (data[0] == 1) {
            // Raising select again while it is already high restarts the transaction: words and
            // items so far are dropped without counting as malformed.
            m_select = true;
            m_words.clear();
            m_items.clear();
        } else if (m_select) {
            finishTransaction();
            m_select = false;
        }
        return true;
    }
    if ((setup.value == kLine1Value || setup.value == kLine2Value) && data.size() == 2)
        return lineWord(setup.value & 3, uint16_t(data[0] | data[1] << 8));
    return false;
}

void TarvoHardware::record(const Transaction& t) {
    // Drops the oldest entry at the limit, so the history keeps the latest transactions.
    if (m_transactions.size() >= kTransactionLimit)
        m_transactions.pop_front();
    m_transactions.push_back(t);
}

void TarvoHardware::command(uint8_t c) {
    record({Transaction::Command, c});
    // Each range is shifted to start at 0: command 9 sets frequency 1, 14 sets autoFrequency 1 and
    // 11 sets professionalMode 0. Other commands are only recorded.
    if (c >= 8 && c <= 10)
        m_modes.frequency = int8_t(c - 8);
    else if (c == 13 || c == 14)
        m_modes.autoFrequency = int8_t(c - 13);
    else if (c == 11 || c == 12)
        m_modes.professionalMode = int8_t(c - 11);
}

bool TarvoHardware::lineWord(int line, uint16_t word) {
    // Without select the chip ignores its lines; the USB request itself still succeeds.
    if (!m_select)
        return true;
    int expected = m_words.size() % 2 == 0 ? 1 : 2;
    if (line != expected) {
        ++m_malformed;
        m_words.clear();
        return true;
    }
    m_words.push_back(word);
    if (m_words.size() == 4)
        decodeGroup();
    return true;
}

void TarvoHardware::decodeGroup() {
    const auto& w = m_words;
    if (w[0] == kCommandMark && w[1] == kIdle && w[3] == kIdle)
        m_items.push_back(Item{true, uint8_t(w[2] >> 4)});
    else if (w[0] == kDataMark && w[1] == kIdle && w[2] == kIdle)
        m_items.push_back(Item{false, uint8_t(w[3] >> 4)});
    else
        ++m_malformed;
    m_words.clear();
}

void TarvoHardware::finishTransaction() {
    const auto& it = m_items;
    // A register write is four items: the command, the register number, the value and a closing
    // end command.
    bool framed = it.size() == 4 && it[0].command && !it[1].command && !it[2].command && it[3].command &&
                  it[3].value == kEnd;
    if (it.empty() && m_words.empty()) {
        // A select pulse without data: nothing to do.
    } else if (!m_words.empty()) {
        // Left-over words mean that select dropped in mid-group, so the whole transaction is
        // rejected, complete items included.
        ++m_malformed;
    } else if (it.size() == 1 && it[0].command) {
        command(it[0].value);
    } else if (framed && it[0].value == kRegisterWrite) {
        m_registers[it[1].value] = it[2].value;
        record({Transaction::Register, it[1].value, it[2].value});
    } else if (framed && it[0].value == kBitRegisterWrite &&
               (it[1].value == kBitRegisterBase || it[1].value == kBitRegisterBase + 1)) {
        // Register numbers 224 and 225 become 0 and 1.
        uint8_t r = uint8_t(it[1].value - kBitRegisterBase);
        m_bitRegisters[r] = it[2].value;
        record({Transaction::Bits, r, it[2].value});
    } else {
        ++m_malformed;
    }
    m_items.clear();
    m_words.clear();
}

} // namespace sim
