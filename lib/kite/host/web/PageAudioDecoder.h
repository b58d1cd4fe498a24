#pragma once
// The page's own audio decoder (WebAudio's decodeAudioData), for the sound
// files the engine's own readers cannot decode in a browser (AAC: the
// desktop decodes it with FFmpeg, which a page does not have). The page
// decodes in the background and answers through a promise, so a file is
// asked for ahead (decodeFolder before the game starts, for each such file
// in the game's folders) or on first use, and its samples are there a few
// frames later; they stay in the page, and each take() copies them.
//
// The page decodes at the stream's own rate, read from the file (an MP4
// file's audio sample entry, an ADTS stream's first header); interleaved
// signed 16-bit samples, as the desktop's decoder gives them.
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kite {

class PageAudioDecoder
{
public:
    /// Starts decoding the file unless it was asked for before.
    static void decode(const std::string& path);
    /// decode() for each file under folder (and its subfolders) that wanted
    /// says is one; a folder that does not exist has none.
    static void decodeFolder(const std::string& folder, const std::function<bool(const std::string&)>& wanted);
    /// Whether the page is still decoding files asked for.
    static bool isBusy();
    /// Empty when the file was decoded into at most maxSamples samples: those
    /// copied into samples, its rate and channel count. Otherwise why not:
    /// still decoding, not decodable, too long, or asked for only now
    /// (decoding starts).
    static std::string take(const std::string& path, size_t maxSamples, std::vector<int16_t>& samples, int& rate,
                            int& channels);
};

} // namespace kite
