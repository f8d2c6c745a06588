/*
 * Builds PCM wave formats, packs them into media types and unpacks them again, with the unpacking
 * step recomputing the derived figures instead of believing them.
 */
#include "platform/media/mediatype.h"

#include <cstring>

namespace platform::media {

WaveFormatEx pcmWaveFormat(std::uint16_t channels, std::uint16_t bitsPerSample, std::uint32_t rate) {
    // Bits round up to whole bytes: 2 channels at 24 bits give 6, and 12-bit samples take 2 bytes
    // each.
    auto align = static_cast<std::uint16_t>(channels * ((bitsPerSample + 7) / 8));
    return {WAVE_FORMAT_PCM, channels, rate, rate * align, align, bitsPerSample, 0};
}

MediaType pcmMediaType(const WaveFormatEx& format) {
    MediaType t;
    t.majortype = MEDIATYPE_Audio;
    t.subtype = MEDIASUBTYPE_PCM;
    t.bFixedSizeSamples = 1;
    t.bTemporalCompression = 0;
    t.lSampleSize = format.blockAlign;
    t.formattype = FORMAT_WaveFormatEx;
    t.cbFormat = sizeof(WaveFormatEx);
    // The bytes past the record stay zero from the member initialiser, so equal formats give types
    // that compare equal.
    std::memcpy(t.pbFormat, &format, sizeof format);
    return t;
}

std::optional<WaveFormatEx> pcmFormatOf(const MediaType& type) {
    // The size bounds are tested before the copy; a longer block passes, and its extra bytes are
    // ignored.
    if (type.majortype != MEDIATYPE_Audio || type.subtype != MEDIASUBTYPE_PCM ||
        type.formattype != FORMAT_WaveFormatEx || type.cbFormat < sizeof(WaveFormatEx) ||
        type.cbFormat > kMaxFormatBytes)
        return std::nullopt;
    WaveFormatEx f;
    std::memcpy(&f, type.pbFormat, sizeof f);
    if (f.formatTag != WAVE_FORMAT_PCM || f.channels == 0 || f.bitsPerSample == 0 || f.samplesPerSec == 0)
        return std::nullopt;
    if (f.blockAlign != f.channels * ((f.bitsPerSample + 7) / 8) ||
        f.avgBytesPerSec != f.samplesPerSec * f.blockAlign)
        return std::nullopt;
    return f;
}

} // namespace platform::media
