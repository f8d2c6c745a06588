// WAV files read and written by the host itself, for the builds without libsndfile (the Windows
// builds): the RIFF layout, little-endian, integer PCM of 16, 24 or 32 bits, the format tag plain
// (1) or extensible (0xFFFE with the PCM sub-format); other chunks are skipped. Written files have
// the plain 44-byte header, brought up to date after every write.

#include "tools/asiohost/wavfile.h"

#include "tools/asiohost/wavlimits.h"

#include <cstdio>
#include <cstring>

namespace asiohost {

struct WavWriter::File {
    std::FILE* stream;
    int32_t channels;
    int32_t bytesPerSample;
    uint32_t dataBytes; // written so far
};

namespace {

constexpr uint32_t kHeaderBytes = 44;
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// What a RIFF file can hold after its first eight bytes.
constexpr uint64_t kMaxRiffBytes = 0xFFFFFFFFu;

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}
void put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

struct Closer {
    std::FILE* file;
    ~Closer() {
        if (file)
            std::fclose(file);
    }
};

bool readExactly(std::FILE* file, void* to, std::size_t n) {
    return std::fread(to, 1, n, file) == n;
}

struct Format {
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t bits = 0;
    bool pcm = false;
};

// The "fmt " chunk's body; false when it is too short to be one.
bool parseFormat(const uint8_t* body, uint32_t size, Format* format) {
    if (size < 16)
        return false;
    uint16_t tag = le16(body);
    format->channels = le16(body + 2);
    format->rate = le32(body + 4);
    format->bits = le16(body + 14);
    // The extensible form keeps its sub-format's first two bytes at 24: 1 for PCM.
    format->pcm =
        tag == kFormatPcm || (tag == kFormatExtensible && size >= 40 && le16(body + 24) == kFormatPcm);
    return true;
}

// The sample of `bytes` little-endian bytes, left-justified in 32 bits.
int32_t leftJustified(const uint8_t* p, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= uint32_t(p[i]) << (8 * (4 - bytes + i));
    return int32_t(value);
}

platform::Error refuse(const std::string& path, const std::string& why) {
    return platform::Error("\"" + path + "\" " + why);
}

platform::ErrorOr<WavData> readSamples(std::FILE* file, const std::string& path, const Format& format,
                                       uint32_t dataBytes) {
    if (!format.pcm || (format.bits != 16 && format.bits != 24 && format.bits != 32))
        return refuse(path, "is not 16, 24 or 32-bit PCM");
    const int bytes = format.bits / 8;
    const int64_t frameBytes = int64_t(bytes) * format.channels;
    const int64_t frames = format.channels ? dataBytes / frameBytes : 0;
    if (!wavFits(format.channels, frames))
        return wavTooLong(path, format.channels, frames);
    WavData data;
    data.channels = format.channels;
    data.sampleRate = int32_t(format.rate);
    std::vector<uint8_t> raw(std::size_t(frames * frameBytes));
    // A data chunk that claims more than the file holds gives what is there, in whole frames.
    std::size_t got = std::fread(raw.data(), 1, raw.size(), file);
    std::size_t samples = got / std::size_t(frameBytes) * std::size_t(format.channels);
    data.samples.resize(samples);
    for (std::size_t i = 0; i < samples; ++i)
        data.samples[i] = leftJustified(raw.data() + i * std::size_t(bytes), bytes);
    return data;
}

void header(uint8_t* out, const WavWriter::File& file, uint32_t rate) {
    const uint16_t blockAlign = uint16_t(file.channels * file.bytesPerSample);
    std::memcpy(out, "RIFF", 4);
    put32(out + 4, kHeaderBytes - 8 + file.dataBytes);
    std::memcpy(out + 8, "WAVEfmt ", 8);
    put32(out + 16, 16);
    put16(out + 20, kFormatPcm);
    put16(out + 22, uint16_t(file.channels));
    put32(out + 24, rate);
    put32(out + 28, rate * blockAlign);
    put16(out + 32, blockAlign);
    put16(out + 34, uint16_t(file.bytesPerSample * 8));
    std::memcpy(out + 36, "data", 4);
    put32(out + 40, file.dataBytes);
}

// The two sizes after the data grew, and back to the end for the next write.
bool updateSizes(WavWriter::File& file) {
    uint8_t size[4];
    put32(size, kHeaderBytes - 8 + file.dataBytes);
    bool done = std::fseek(file.stream, 4, SEEK_SET) == 0 && std::fwrite(size, 1, 4, file.stream) == 4;
    put32(size, file.dataBytes);
    done = done && std::fseek(file.stream, 40, SEEK_SET) == 0 && std::fwrite(size, 1, 4, file.stream) == 4;
    return std::fseek(file.stream, 0, SEEK_END) == 0 && std::fflush(file.stream) == 0 && done;
}

} // namespace

platform::ErrorOr<WavData> readWav(const std::string& path) {
    Closer file{std::fopen(path.c_str(), "rb")};
    if (!file.file)
        return platform::Error("cannot read \"" + path + "\": it cannot be opened");
    uint8_t riff[12];
    if (!readExactly(file.file, riff, sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return platform::Error("cannot read \"" + path + "\": it is no WAV file");
    Format format;
    bool haveFormat = false;
    for (uint8_t chunk[8]; readExactly(file.file, chunk, sizeof chunk);) {
        uint32_t size = le32(chunk + 4);
        if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat)
                break;
            return readSamples(file.file, path, format, size);
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0 && !haveFormat && size <= 1024) {
            uint8_t body[1024];
            if (!readExactly(file.file, body, size) || !parseFormat(body, size, &format))
                break;
            haveFormat = true;
            if (size % 2 && std::fseek(file.file, 1, SEEK_CUR) != 0)
                break;
            continue;
        }
        // Chunks are padded to an even size; one beyond what a seek reaches ends the search.
        if (size > 0x7FFFFFF0u || std::fseek(file.file, long(size) + long(size % 2), SEEK_CUR) != 0)
            break;
    }
    return platform::Error("cannot read \"" + path + "\": it has no format and data chunks");
}

platform::ErrorOr<std::unique_ptr<WavWriter>> WavWriter::create(const std::string& path, int32_t channels,
                                                                int32_t sampleRate, int32_t bits) {
    if (channels < 1)
        return platform::Error("nothing to record: the driver has no inputs");
    if (channels > kWavMaxChannels || sampleRate <= 0)
        return platform::Error("cannot write \"" + path + "\": no WAV file has that shape");
    std::FILE* stream = std::fopen(path.c_str(), "w+b");
    if (!stream)
        return platform::Error("cannot write \"" + path + "\": it cannot be created");
    auto* file = new File{stream, channels, bits == 32 ? 4 : bits == 24 ? 3 : 2, 0};
    uint8_t bytes[kHeaderBytes];
    header(bytes, *file, uint32_t(sampleRate));
    if (std::fwrite(bytes, 1, sizeof bytes, stream) != sizeof bytes || std::fflush(stream) != 0) {
        std::fclose(stream);
        delete file;
        return platform::Error("cannot write \"" + path + "\": writing its header failed");
    }
    return std::unique_ptr<WavWriter>(new WavWriter(file, path));
}

WavWriter::~WavWriter() {
    std::fclose(m_file->stream);
    delete m_file;
}

platform::ErrorOr<void> WavWriter::write(const int32_t* samples, int64_t frames) {
    File& file = *m_file;
    const int bytes = file.bytesPerSample;
    const uint64_t count = uint64_t(frames) * uint64_t(file.channels);
    if (frames < 0 || kHeaderBytes + file.dataBytes + count * uint64_t(bytes) > kMaxRiffBytes)
        return platform::Error("writing \"" + m_path + "\" stopped: a WAV file holds no more");
    std::vector<uint8_t> out(std::size_t(count) * std::size_t(bytes));
    for (uint64_t i = 0; i < count; ++i) {
        auto value = uint32_t(samples[i]);
        for (int b = 0; b < bytes; ++b)
            out[std::size_t(i) * std::size_t(bytes) + std::size_t(b)] =
                uint8_t(value >> (8 * (4 - bytes + b)));
    }
    if (std::fwrite(out.data(), 1, out.size(), file.stream) != out.size())
        return platform::Error("writing \"" + m_path + "\" stopped short");
    file.dataBytes += uint32_t(out.size());
    if (!updateSizes(file))
        return platform::Error("writing \"" + m_path + "\" stopped short: its header could not be updated");
    return {};
}

} // namespace asiohost
