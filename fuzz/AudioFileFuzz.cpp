// Sound files as the sound engine opens them (MP3 through mpg123; WAV, CAF,
// AIFF, Ogg Vorbis and FLAC through libsndfile), decoded a while. The first
// byte picks the file's suffix.

#include "FuzzSupport.h"

#include "kite/host/ExtAudioFile.h"

#include <vector>

using namespace kite;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const char* const names[] = {"input.wav", "input.caf", "input.ogg", "input.mp3", "input.aiff",
                                        "input.flac"};
    const std::string path = fuzz::writeInput(data + 1, size - 1, names[data[0] % 6]);
    std::unique_ptr<ExtAudioFile> file = ExtAudioFile::open(path);
    if (file == nullptr)
        return 0;
    constexpr int64_t kFrames = 1024;
    std::vector<int16_t> samples(static_cast<size_t>(kFrames) * file->channels());
    // Bounded: a header may declare hours of sound.
    for (int i = 0; i < 64 && file->readFrames(samples.data(), kFrames) > 0; ++i) {
    }
    file->seekToFrame(file->lengthInFrames() / 2);
    file->readFrames(samples.data(), kFrames);
    return 0;
}
