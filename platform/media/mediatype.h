#pragma once

// What flows between filters: the identifiers of categories, types and classes of the media
// filter graph, the wave-format record and the media type that carries it.
//
// Plain values; no thread owns them. A MediaType holds its format block in place, so it is copied
// and compared as a whole and never owns memory.

#include "platform/base/guid.h"

#include <cstdint>
#include <optional>

namespace platform::media {

// Classes the platform serves itself (created with coCreateInstance on an initialised thread).
constexpr Guid CLSID_FilterGraph{
    0x5B2E4C10, 0x7A31, 0x4D8E, {0x9F, 0x02, 0x6C, 0x1A, 0x3B, 0x40, 0xE1, 0x01}};
constexpr Guid CLSID_CaptureGraphBuilder2{
    0x5B2E4C10, 0x7A31, 0x4D8E, {0x9F, 0x02, 0x6C, 0x1A, 0x3B, 0x40, 0xE1, 0x02}};
constexpr Guid CLSID_SystemDeviceEnum{
    0x5B2E4C10, 0x7A31, 0x4D8E, {0x9F, 0x02, 0x6C, 0x1A, 0x3B, 0x40, 0xE1, 0x03}};
// The converter the graph puts between two pins whose PCM formats differ only in sample width.
constexpr Guid CLSID_PcmWidthConverter{
    0x5B2E4C10, 0x7A31, 0x4D8E, {0x9F, 0x02, 0x6C, 0x1A, 0x3B, 0x40, 0xE1, 0x04}};

// Device categories of the system device enumerator.
constexpr Guid CLSID_AudioInputDeviceCategory{
    0x5B2E4C11, 0x7A31, 0x4D8E, {0x9F, 0x02, 0x6C, 0x1A, 0x3B, 0x40, 0xE1, 0x10}};
constexpr Guid CLSID_AudioRendererCategory{
    0x5B2E4C11, 0x7A31, 0x4D8E, {0x9F, 0x02, 0x6C, 0x1A, 0x3B, 0x40, 0xE1, 0x11}};

// Pin categories.
constexpr Guid PIN_CATEGORY_CAPTURE{
    0x5B2E4C12, 0x7A31, 0x4D8E, {0x9F, 0x02, 0x6C, 0x1A, 0x3B, 0x40, 0xE1, 0x20}};

// Media types.
constexpr Guid MEDIATYPE_Audio{0x5B2E4C13, 0x7A31, 0x4D8E, {0x9F, 0x02, 0x6C, 0x1A, 0x3B, 0x40, 0xE1, 0x30}};
constexpr Guid MEDIASUBTYPE_PCM{0x5B2E4C13, 0x7A31, 0x4D8E, {0x9F, 0x02, 0x6C, 0x1A, 0x3B, 0x40, 0xE1, 0x31}};
constexpr Guid FORMAT_WaveFormatEx{
    0x5B2E4C13, 0x7A31, 0x4D8E, {0x9F, 0x02, 0x6C, 0x1A, 0x3B, 0x40, 0xE1, 0x32}};

constexpr std::uint16_t WAVE_FORMAT_PCM = 1;

#pragma pack(push, 2)
// The 18-byte wave-format record, little-endian as on the wire.
struct WaveFormatEx {
    std::uint16_t formatTag;
    std::uint16_t channels;
    std::uint32_t samplesPerSec;
    std::uint32_t avgBytesPerSec;
    std::uint16_t blockAlign;
    std::uint16_t bitsPerSample;
    std::uint16_t cbSize; // extra format bytes after the record
};
#pragma pack(pop)
static_assert(sizeof(WaveFormatEx) == 18);

constexpr std::uint32_t kMaxFormatBytes = 64;

struct MediaType {
    Guid majortype;
    Guid subtype;
    std::int32_t bFixedSizeSamples = 0;
    std::int32_t bTemporalCompression = 0;
    std::uint32_t lSampleSize = 0;
    Guid formattype;
    std::uint32_t cbFormat = 0; // bytes of pbFormat in use, at most kMaxFormatBytes
    std::uint8_t pbFormat[kMaxFormatBytes] = {};

    bool operator==(const MediaType&) const = default;
};

// The PCM wave format and media type of interleaved integer samples: block alignment
// channels × bytes per sample, no extra format bytes.
WaveFormatEx pcmWaveFormat(std::uint16_t channels, std::uint16_t bitsPerSample, std::uint32_t rate);
MediaType pcmMediaType(const WaveFormatEx& format);
// The wave format a media type carries: audio, PCM, wave-format block of at least 18 bytes whose
// own figures agree (block alignment, bytes per second). Nothing otherwise.
std::optional<WaveFormatEx> pcmFormatOf(const MediaType& type);

} // namespace platform::media
