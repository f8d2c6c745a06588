#pragma once

// KzByteBuffer: a growable byte buffer with independent read and write positions, used to carry
// the packed resources and the stream form of stored records. All integers are little-endian.
//
// Ownership: an owned buffer allocates and frees its memory and grows on write. A borrowed buffer
// is a view over memory that someone else owns; it never grows, never frees and cannot be reset.
// Buffers move but do not copy, so that no two owned buffers ever free the same memory.
//
// Counts read from data are never trusted: a string or block whose count exceeds what remains is
// read as empty, and nothing is allocated for it.

#include <cstdint>
#include <string>

class KzString;

class KzByteBuffer {
public:
    KzByteBuffer() = default;
    explicit KzByteBuffer(int size);
    // Borrowed view over memory the caller keeps alive for the buffer's lifetime.
    KzByteBuffer(void* data, int length);
    ~KzByteBuffer();

    KzByteBuffer(const KzByteBuffer&) = delete;
    KzByteBuffer& operator=(const KzByteBuffer&) = delete;
    KzByteBuffer(KzByteBuffer&& other) noexcept;
    KzByteBuffer& operator=(KzByteBuffer&& other) noexcept;

    // Both return false, changing nothing, for a borrowed buffer or when memory runs out.
    bool reset(int size);
    bool resize(int size);

    // Returns the number of bytes actually written or read.
    int write(const void* bytes, int n);
    int read(void* bytes, int n);

    void writeByte(uint8_t value);
    void writeBool(bool value);
    void writeInt16(int16_t value);
    void writeInt32(int32_t value);
    void writeString(const std::string& value);
    void writeString(const KzString& value);
    void writeString(const char* value); // null writes the empty string
    void writeBlock(const KzByteBuffer& block);

    // Each returns true when every byte was present; a missing byte leaves its part of the target
    // as it was.
    bool readByte(uint8_t& value);
    bool readBool(bool& value);
    bool readInt16(int16_t& value);
    bool readInt16(uint16_t& value);
    bool readInt32(int32_t& value);
    bool readInt32(uint32_t& value);
    // Return false, with the target left empty, when the counted bytes are not all there.
    bool readString(std::string& value);
    bool readString(KzString& value);
    bool readBlock(KzByteBuffer& block);

    uint8_t peek(int index) const;
    int remaining() const { return m_size - m_readPosition; }
    bool atEnd() const { return remaining() == 0; }
    void skip(int n);
    void rewind();
    void seekEnd();

    uint8_t* data() { return m_data; }
    const uint8_t* data() const { return m_data; }
    int size() const { return m_size; }
    int readPosition() const { return m_readPosition; }
    int writePosition() const { return m_writePosition; }
    bool isBorrowed() const { return m_borrowed != 0; }

private:
    void release();

    uint8_t* m_data = nullptr;
    int m_size = 0;
    int m_readPosition = 0;
    int m_writePosition = 0;
    uint8_t m_borrowed = 0;
};
