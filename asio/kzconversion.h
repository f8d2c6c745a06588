#pragma once

// The conversion routines behind KzSampleStream, one per direction, device layout, host depth and
// dithering. The stream validates its arguments and picks a routine once per call, so that the
// routines themselves run without format tests. Internal to the sample stream.

#include "asio/kznoisesource.h"

#include <cstdint>

enum class KzDeviceLayout : uint8_t { Le16, Le20, Le24, Be24, Split24, Le32, Unsupported };

// Split order (most significant, least significant, middle byte) is a variant of big-endian, so it
// wins when both flags are set; the flags only matter at 24 bits.
constexpr KzDeviceLayout kzDeviceLayout(int bitDepth, bool bigEndian, bool splitOrder) {
    switch (bitDepth) {
    case 16:
        return KzDeviceLayout::Le16;
    case 20:
        return KzDeviceLayout::Le20;
    case 24:
        if (splitOrder)
            return KzDeviceLayout::Split24;
        return bigEndian ? KzDeviceLayout::Be24 : KzDeviceLayout::Le24;
    case 32:
        return KzDeviceLayout::Le32;
    default:
        return KzDeviceLayout::Unsupported;
    }
}

// What one routine works on. The caller has checked that the device memory holds
// frameChannels × frames samples and that every host pointer holds frames samples.
struct KzConversionJob {
    uint8_t* device;      // interleaved frames, slot k = host[k] for k below channels
    uint8_t* const* host; // one data pointer per converted slot
    int channels;         // slots converted: the first of each frame
    int frameChannels;    // slots in each device frame, at least channels
    int frames;
    KzNoiseSource* noise; // advanced once per sample by dithering routines only
};

using KzConversionRoutine = void (*)(const KzConversionJob&);

// Null when there is no routine for the combination. With dither set, combinations that drop no
// bits give their plain routine.
KzConversionRoutine kzToHostRoutine(KzDeviceLayout, int hostBitDepth, bool dither);
KzConversionRoutine kzFromHostRoutine(KzDeviceLayout, int hostBitDepth, bool dither);
