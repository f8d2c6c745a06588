/*
 * Stores and fetches numbers, strings and nested blocks as little-endian bytes, with separate read
 * and write positions over one array. Typed calls all end in write or read, which clip to the
 * space or data there is and return the count moved, except that string contents are taken
 * straight from the array. Owned storage grows on demand; borrowed storage is never resized or
 * freed here. Strings and blocks carry a 32-bit count in front, which is checked before anything
 * is allocated for it.
 */
#include "kztools/inc/kzbytebuffer.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <utility>

namespace {

// Reads up to sizeof(T) bytes low byte first; a byte that is not there keeps its old value in the
// target, which is how a truncated record leaves the caller's default in place.
template <typename T> bool readLittleEndian(KzByteBuffer& buffer, T& value) {
    using Unsigned = std::make_unsigned_t<T>;
    auto bits = static_cast<Unsigned>(value);
    for (unsigned i = 0; i < sizeof(T); ++i) {
        uint8_t byte = 0;
        if (buffer.read(&byte, 1) != 1)
            return false;
        bits = static_cast<Unsigned>(bits & ~(Unsigned(0xFF) << (8 * i)));
        bits = static_cast<Unsigned>(bits | (Unsigned(byte) << (8 * i)));
        // Storing after each byte keeps a partial result: with 0x11223344 in the target and only
        // AA BB left, the value becomes 0x1122BBAA and the call returns false.
        value = static_cast<T>(bits);
    }
    return true;
}

template <typename T> void writeLittleEndian(KzByteBuffer& buffer, T value) {
    auto bits = static_cast<std::make_unsigned_t<T>>(value);
    uint8_t bytes[sizeof(T)];
    for (unsigned i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    buffer.write(bytes, sizeof(T));
}

// Reads a 32-bit count and checks it against what remains. A count that does not fit is not
// consumed beyond its own four bytes and yields -1, so the caller allocates nothing for it.
int readFittingCount(KzByteBuffer& buffer) {
    uint32_t count = 0;
    buffer.readInt32(count);
    // The unsigned comparison also rejects negative counts, which turn into very large ones. When
    // no byte of the count is left it stays 0, which fits, so readString then succeeds with an
    // empty string.
    if (count > static_cast<uint32_t>(buffer.remaining()))
        return -1;
    return static_cast<int>(count);
}

} // namespace

KzByteBuffer::KzByteBuffer(int size) {
    reset(size);
}

// Null data or a length of zero or less gives an empty buffer that still counts as borrowed, so it
// refuses to grow.
KzByteBuffer::KzByteBuffer(void* data, int length) : m_borrowed(1) {
    if (!data || length <= 0)
        return;
    m_data = static_cast<uint8_t*>(data);
    m_size = length;
}

KzByteBuffer::~KzByteBuffer() {
    release();
}

// The source ends up empty and owning, so its destructor frees nothing that now belongs here.
KzByteBuffer::KzByteBuffer(KzByteBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_readPosition(std::exchange(other.m_readPosition, 0)),
      m_writePosition(std::exchange(other.m_writePosition, 0)),
      m_borrowed(std::exchange(other.m_borrowed, 0)) {}

KzByteBuffer& KzByteBuffer::operator=(KzByteBuffer&& other) noexcept {
    if (this == &other)
        return *this;
    release();
    m_data = std::exchange(other.m_data, nullptr);
    m_size = std::exchange(other.m_size, 0);
    m_readPosition = std::exchange(other.m_readPosition, 0);
    m_writePosition = std::exchange(other.m_writePosition, 0);
    m_borrowed = std::exchange(other.m_borrowed, 0);
    return *this;
}

// Only the pointer is cleared; size and positions still describe the old array until the caller
// sets them.
void KzByteBuffer::release() {
    if (!m_borrowed)
        delete[] m_data;
    m_data = nullptr;
}

bool KzByteBuffer::reset(int size) {
    if (m_borrowed || size < 0)
        return false;
    uint8_t* fresh = nullptr;
    if (size > 0) {
        // The new zero-filled array is made before the old one is released, so a failed allocation
        // leaves contents and positions as they were.
        fresh = new (std::nothrow) uint8_t[size]();
        if (!fresh)
            return false;
    }
    release();
    m_data = fresh;
    m_size = size;
    m_readPosition = 0;
    m_writePosition = 0;
    return true;
}

bool KzByteBuffer::resize(int size) {
    if (m_borrowed || size < 0)
        return false;
    uint8_t* fresh = nullptr;
    if (size > 0) {
        fresh = new (std::nothrow) uint8_t[size]();
        if (!fresh)
            return false;
        if (m_data)
            std::memcpy(fresh, m_data, std::min(m_size, size));
    }
    release();
    m_data = fresh;
    m_size = size;
    // Shrinking may cut off the place a position pointed to; both are pulled back to the new end.
    m_readPosition = std::min(m_readPosition, size);
    m_writePosition = std::min(m_writePosition, size);
    return true;
}

int KzByteBuffer::write(const void* bytes, int n) {
    if (!bytes || n <= 0)
        return 0;
    // The sum is taken in 64 bits so that it cannot overflow. With size 10, write position 8 and 4
    // bytes to write, 12 exceeds 10 and the buffer grows to (4 + 10) * 2 = 28.
    if (static_cast<int64_t>(m_writePosition) + n > m_size && !m_borrowed) {
        // Doubling the sum keeps a run of small writes from reallocating each time. When memory
        // runs out the buffer stays as it was and only what fits is written.
        int64_t grown = (static_cast<int64_t>(n) + m_size) * 2;
        resize(static_cast<int>(std::min<int64_t>(grown, INT_MAX)));
    }
    // If the buffer could not grow, the same call writes just the 2 bytes that fit and returns 2.
    int count = std::min(n, m_size - m_writePosition);
    if (count <= 0)
        return 0;
    std::memcpy(m_data + m_writePosition, bytes, count);
    m_writePosition += count;
    return count;
}

int KzByteBuffer::read(void* bytes, int n) {
    if (!bytes || n <= 0)
        return 0;
    int count = std::min(n, remaining());
    if (count <= 0)
        return 0;
    std::memcpy(bytes, m_data + m_readPosition, count);
    m_readPosition += count;
    return count;
}

void KzByteBuffer::writeByte(uint8_t value) {
    write(&value, 1);
}

void KzByteBuffer::writeBool(bool value) {
    writeByte(value ? 1 : 0);
}

void KzByteBuffer::writeInt16(int16_t value) {
    writeLittleEndian(*this, value);
}

void KzByteBuffer::writeInt32(int32_t value) {
    writeLittleEndian(*this, value);
}

void KzByteBuffer::writeString(const std::string& value) {
    // The count includes the terminating NUL, which is written too.
    int length = static_cast<int>(std::min<size_t>(value.size(), INT_MAX - 1));
    // "ab" becomes 03 00 00 00 61 62 00. The cap on the length leaves room for this + 1.
    writeInt32(length + 1);
    write(value.data(), length);
    writeByte(0);
}

void KzByteBuffer::writeString(const char* value) {
    writeString(std::string(value ? value : ""));
}

// Only the part up to the block's write position is stored, so a rewound block is written as
// empty.
void KzByteBuffer::writeBlock(const KzByteBuffer& block) {
    writeInt32(block.writePosition());
    write(block.data(), block.writePosition());
}

bool KzByteBuffer::readByte(uint8_t& value) {
    return read(&value, 1) == 1;
}

bool KzByteBuffer::readBool(bool& value) {
    uint8_t byte = 0;
    if (!readByte(byte))
        return false;
    // Only 1 counts as true; a stored 2 reads as false. At the end of the data the caller's value
    // stays untouched.
    value = byte == 1;
    return true;
}

bool KzByteBuffer::readInt16(int16_t& value) {
    return readLittleEndian(*this, value);
}

bool KzByteBuffer::readInt16(uint16_t& value) {
    return readLittleEndian(*this, value);
}

bool KzByteBuffer::readInt32(int32_t& value) {
    return readLittleEndian(*this, value);
}

bool KzByteBuffer::readInt32(uint32_t& value) {
    return readLittleEndian(*this, value);
}

bool KzByteBuffer::readString(std::string& value) {
    value.clear();
    int count = readFittingCount(*this);
    if (count < 0)
        return false;
    if (count == 0)
        return true;
    const char* text = reinterpret_cast<const char*>(m_data + m_readPosition);
    // The text stops at the first NUL, yet the whole count is consumed: a count of 5 over a b NUL
    // x NUL yields "ab" and advances by 5, keeping the next field aligned.
    value.assign(text, static_cast<size_t>(std::find(text, text + count, '\0') - text));
    m_readPosition += count;
    return true;
}

bool KzByteBuffer::readBlock(KzByteBuffer& block) {
    // The target is emptied first, so it holds no old data when the read fails.
    block = KzByteBuffer();
    int count = readFittingCount(*this);
    if (count < 0)
        return false;
    KzByteBuffer fresh(count);
    // The constructor cannot report a failed allocation; a size other than the one asked for
    // reveals it.
    if (fresh.size() != count)
        return false;
    read(fresh.data(), count);
    // The bytes count as written, so writeBlock can store the block again in full and further
    // writes append to it.
    fresh.m_writePosition = count;
    block = std::move(fresh);
    return true;
}

uint8_t KzByteBuffer::peek(int index) const {
    // Outside the remaining data the answer is 0, the same as for a real zero byte.
    if (index < 0 || index >= remaining())
        return 0;
    return m_data[m_readPosition + index];
}

void KzByteBuffer::skip(int n) {
    if (n <= 0)
        return;
    if (n > remaining()) {
        seekEnd();
        return;
    }
    m_readPosition += n;
    // The write position follows the read position; it never leaves the buffer.
    m_writePosition = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(m_writePosition) + n, m_size));
}

// Contents and size stay; the next write overwrites from the start.
void KzByteBuffer::rewind() {
    m_readPosition = 0;
    m_writePosition = 0;
}

void KzByteBuffer::seekEnd() {
    m_readPosition = m_size;
    m_writePosition = m_size;
}
