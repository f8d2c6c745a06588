// WAV files where the build has no libsndfile (the Windows builds): every request says so plainly,
// before anything streams.

#include "tools/asiohost/wavfile.h"

namespace asiohost {

namespace {

platform::Error unavailable(const std::string& path) {
    return platform::Error("cannot use \"" + path +
                           "\": this build of asiohost reads and writes no WAV files");
}

} // namespace

platform::ErrorOr<WavData> readWav(const std::string& path) {
    return unavailable(path);
}

platform::ErrorOr<std::unique_ptr<WavWriter>> WavWriter::create(const std::string& path, int32_t, int32_t,
                                                                int32_t) {
    return unavailable(path);
}

WavWriter::~WavWriter() = default;

platform::ErrorOr<void> WavWriter::write(const int32_t*, int64_t) {
    return unavailable(m_path);
}

} // namespace asiohost
