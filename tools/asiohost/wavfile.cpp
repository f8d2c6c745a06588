// WAV files through libsndfile.

#include "tools/asiohost/wavfile.h"

#include "tools/asiohost/wavlimits.h"

#include <sndfile.h>

namespace asiohost {

// wavfile.h knows this type by name only, so that code including that header needs no sndfile.h.
struct WavWriter::File {
    SNDFILE* sound;
};

namespace {

// Only the sample encoding counts: the mask drops the container and byte order bits. An 8-bit or
// floating-point file fails.
bool isIntegerPcm(int format) {
    int subtype = format & SF_FORMAT_SUBMASK;
    return subtype == SF_FORMAT_PCM_16 || subtype == SF_FORMAT_PCM_24 || subtype == SF_FORMAT_PCM_32;
}

platform::Error refuse(const std::string& path, const std::string& why) {
    return platform::Error("\"" + path + "\" " + why);
}

} // namespace

platform::ErrorOr<WavData> readWav(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return platform::Error("cannot read \"" + path + "\": " + sf_strerror(nullptr));
    std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> closer(file, sf_close);
    if (!isIntegerPcm(info.format))
        return refuse(path, "is not 16, 24 or 32-bit PCM");
    // The counts come from the file's header, so they are bounded before they size the allocation.
    if (!wavFits(info.channels, info.frames))
        return wavTooLong(path, info.channels, info.frames);
    WavData data;
    data.channels = info.channels;
    data.sampleRate = info.samplerate;
    // libsndfile scales narrower samples to the full int range: a 16-bit 0x1234 arrives as
    // 0x12340000.
    data.samples.resize(size_t(info.frames) * size_t(info.channels));
    sf_count_t read = sf_readf_int(file, data.samples.data(), info.frames);
    // A file that ends early keeps the frames that were read; a negative count becomes an empty
    // result.
    data.samples.resize(size_t(std::max<sf_count_t>(read, 0)) * size_t(info.channels));
    return data;
}

platform::ErrorOr<std::unique_ptr<WavWriter>> WavWriter::create(const std::string& path, int32_t channels,
                                                                int32_t sampleRate, int32_t bits) {
    if (channels < 1)
        return platform::Error("nothing to record: the driver has no inputs");
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = sampleRate;
    // Widths other than 24 and 32 become 16.
    int subtype = bits == 32 ? SF_FORMAT_PCM_32 : bits == 24 ? SF_FORMAT_PCM_24 : SF_FORMAT_PCM_16;
    info.format = SF_FORMAT_WAV | subtype;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return platform::Error("cannot write \"" + path + "\": " + sf_strerror(nullptr));
    // Makes libsndfile rewrite the header after each write, which keeps an unfinished recording
    // readable.
    sf_command(file, SFC_SET_UPDATE_HEADER_AUTO, nullptr, SF_TRUE);
    return std::unique_ptr<WavWriter>(new WavWriter(new File{file}, path));
}

WavWriter::~WavWriter() {
    sf_close(m_file->sound);
    delete m_file;
}

platform::ErrorOr<void> WavWriter::write(const int32_t* samples, int64_t frames) {
    // Counts frames, not single samples. A narrower file takes the top bits: 0x12345678 is stored
    // as 0x1234 at 16 bits.
    if (sf_writef_int(m_file->sound, samples, frames) != frames)
        return platform::Error("writing \"" + m_path + "\" stopped short: " + sf_strerror(m_file->sound));
    return {};
}

} // namespace asiohost
