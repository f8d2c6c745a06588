// WAV files through libsndfile.

#include "tools/asiohost/wavfile.h"

#include <sndfile.h>

namespace asiohost {

namespace {

constexpr int32_t kMaxChannels = 256;
constexpr sf_count_t kMaxFrames = sf_count_t(1) << 26; // about 25 minutes at 44.1 kHz

bool isIntegerPcm(int format) {
    int subtype = format & SF_FORMAT_SUBMASK;
    return subtype == SF_FORMAT_PCM_16 || subtype == SF_FORMAT_PCM_24 || subtype == SF_FORMAT_PCM_32;
}

} // namespace

platform::ErrorOr<WavData> readWav(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return platform::Error("cannot read \"" + path + "\": " + sf_strerror(nullptr));
    WavData data;
    if (!isIntegerPcm(info.format) || info.channels < 1 || info.channels > kMaxChannels || info.frames < 0 ||
        info.frames > kMaxFrames) {
        sf_close(file);
        return platform::Error("\"" + path + "\" is not 16, 24 or 32-bit PCM of a sensible size");
    }
    data.channels = info.channels;
    data.sampleRate = info.samplerate;
    data.samples.resize(size_t(info.frames) * size_t(info.channels));
    sf_count_t read = sf_readf_int(file, data.samples.data(), info.frames);
    sf_close(file);
    data.samples.resize(size_t(read) * size_t(info.channels));
    return data;
}

platform::ErrorOr<void> writeWav(const std::string& path, const WavData& data, int32_t bits) {
    SF_INFO info{};
    info.channels = data.channels;
    info.samplerate = data.sampleRate;
    int subtype = bits == 32 ? SF_FORMAT_PCM_32 : bits == 24 ? SF_FORMAT_PCM_24 : SF_FORMAT_PCM_16;
    info.format = SF_FORMAT_WAV | subtype;
    if (data.channels < 1)
        return platform::Error("nothing to record: the driver has no active inputs");
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return platform::Error("cannot write \"" + path + "\": " + sf_strerror(nullptr));
    sf_count_t frames = sf_count_t(data.samples.size() / size_t(data.channels));
    sf_count_t written = sf_writef_int(file, data.samples.data(), frames);
    sf_close(file);
    if (written != frames)
        return platform::Error("writing \"" + path + "\" stopped short");
    return {};
}

} // namespace asiohost
