// The WAV reader and writer of the Windows builds (wavfile_riff.cpp), held to libsndfile, which
// the Linux build reads and writes with: what one writes the other reads sample for sample, in
// every width the host uses, and damaged files are refused with a reason.

#include "tests/support/temp_machine.h"
#include "tools/asiohost/wavfile.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using asiohost::readWav;
using asiohost::WavWriter;

class RiffWav : public ::testing::Test {
protected:
    void SetUp() override { m_folder = arcus_test::makeTempFolder("riff-wav"); }
    void TearDown() override { fs::remove_all(m_folder); }
    std::string file(const char* name) const { return (m_folder / name).string(); }

    fs::path m_folder;
};

// Samples that use every bit a width keeps, left-justified; the lower bits are what the width drops.
std::vector<int32_t> samples(int bits, int channels, int frames) {
    std::vector<int32_t> out;
    uint32_t drop = bits == 32 ? 0 : (1u << (32 - bits)) - 1;
    for (int i = 0; i < frames * channels; ++i)
        out.push_back(int32_t((uint32_t(i) * 2654435761u) & ~drop));
    return out;
}

constexpr int kWidths[] = {16, 24, 32};

TEST_F(RiffWav, WhatItWritesLibsndfileReads) {
    for (int bits : kWidths) {
        SCOPED_TRACE(bits);
        auto wanted = samples(bits, 3, 500);
        {
            auto writer = WavWriter::create(file("own.wav"), 3, 44100, bits);
            ASSERT_FALSE(writer.isError()) << writer.error().message();
            ASSERT_FALSE(writer.value()->write(wanted.data(), 200).isError());
            // Valid after every write, as a killed recording must be.
            SF_INFO early{};
            SNDFILE* partial = sf_open(file("own.wav").c_str(), SFM_READ, &early);
            ASSERT_NE(partial, nullptr) << sf_strerror(nullptr);
            EXPECT_EQ(early.frames, 200);
            sf_close(partial);
            ASSERT_FALSE(writer.value()->write(wanted.data() + 600, 300).isError());
        }
        SF_INFO info{};
        SNDFILE* sound = sf_open(file("own.wav").c_str(), SFM_READ, &info);
        ASSERT_NE(sound, nullptr) << sf_strerror(nullptr);
        EXPECT_EQ(info.channels, 3);
        EXPECT_EQ(info.samplerate, 44100);
        EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, bits == 16   ? SF_FORMAT_PCM_16
                                                   : bits == 24 ? SF_FORMAT_PCM_24
                                                                : SF_FORMAT_PCM_32);
        std::vector<int32_t> read(1500);
        EXPECT_EQ(sf_readf_int(sound, read.data(), 500), 500);
        sf_close(sound);
        EXPECT_EQ(read, wanted);
    }
}

TEST_F(RiffWav, ItReadsWhatLibsndfileWrites) {
    struct Case {
        int format;
        int bits;
    } cases[] = {{SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16},
                 {SF_FORMAT_WAV | SF_FORMAT_PCM_24, 24},
                 {SF_FORMAT_WAV | SF_FORMAT_PCM_32, 32},
                 {SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        auto wanted = samples(c.bits, 2, 300);
        SF_INFO info{};
        info.channels = 2;
        info.samplerate = 48000;
        info.format = c.format;
        SNDFILE* sound = sf_open(file("theirs.wav").c_str(), SFM_WRITE, &info);
        ASSERT_NE(sound, nullptr) << sf_strerror(nullptr);
        sf_set_string(sound, SF_STR_TITLE, "a chunk to skip");
        ASSERT_EQ(sf_writef_int(sound, wanted.data(), 300), 300);
        sf_close(sound);
        auto read = readWav(file("theirs.wav"));
        ASSERT_FALSE(read.isError()) << read.error().message();
        EXPECT_EQ(read.value().channels, 2);
        EXPECT_EQ(read.value().sampleRate, 48000);
        EXPECT_EQ(read.value().samples, wanted);
    }
}

// Files that are not what they claim: each refused with what is wrong, or, for data cut short,
// read as far as whole frames go.
TEST_F(RiffWav, DamagedFilesAreRefusedOrReadAsFarAsTheyGo) {
    auto writer = WavWriter::create(file("good.wav"), 2, 48000, 16);
    auto wanted = samples(16, 2, 100);
    ASSERT_FALSE(writer.value()->write(wanted.data(), 100).isError());
    writer = platform::Error("closed");
    std::ifstream in(file("good.wav"), std::ios::binary);
    std::string good((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(good.size(), 44u + 400u);
    auto damaged = [&](const char* name, std::string bytes) {
        std::ofstream(file(name), std::ios::binary) << bytes;
        return readWav(file(name));
    };
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"short.wav", good.substr(0, 10), "is no WAV file"},
        {"notriff.wav", "RIFX" + good.substr(4), "is no WAV file"},
        {"nodata.wav", good.substr(0, 36), "has no format and data chunks"},
        {"float.wav", good.substr(0, 20) + std::string("\x03\x00", 2) + good.substr(22),
         "is not 16, 24 or 32-bit PCM"},
        {"eightbit.wav", good.substr(0, 34) + std::string("\x08\x00", 2) + good.substr(36),
         "is not 16, 24 or 32-bit PCM"},
        {"nochannels.wav", good.substr(0, 22) + std::string("\x00\x00", 2) + good.substr(24),
         "this host plays at most"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = damaged(c.name, c.bytes);
        ASSERT_TRUE(read.isError());
        EXPECT_NE(read.error().message().find(c.says), std::string::npos) << read.error().message();
    }
    // The data chunk claims 400 bytes; 10 frames and a half are there.
    auto cut = damaged("cut.wav", good.substr(0, 44 + 42));
    ASSERT_FALSE(cut.isError()) << cut.error().message();
    EXPECT_EQ(cut.value().samples, std::vector<int32_t>(wanted.begin(), wanted.begin() + 20));
    EXPECT_TRUE(readWav(file("missing.wav")).isError());
}

} // namespace
