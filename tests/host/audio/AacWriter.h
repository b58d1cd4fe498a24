#pragma once
// The AAC fixtures of the audio tests, written with FFmpeg's own encoder:
// a 440 Hz tone of amplitude 0.5 on every channel, like writeTone.

#include <string>

namespace kite::test {

/// The container follows the extension: .m4a and .mp4 are MP4 files (.m4a
/// with its index at the end, .mp4 with it first, as streamed files have
/// it), .aac is a raw ADTS stream. False when FFmpeg fails.
bool writeAacTone(const std::string& path, int channels, int rate, int frames);

} // namespace kite::test
