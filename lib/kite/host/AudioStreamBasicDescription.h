#pragma once
// Stands in for the platform's audio stream description: what an audio file
// holds, as the audio-file stand-ins (AudioFile, ExtAudioFile) report it.

#include <cstdint>

namespace kite {

/// Four-character format ids and the format flags the audio readers look at.
constexpr uint32_t kAudioFormatLinearPCM = 0x6C70636D;  // 'lpcm'
constexpr uint32_t kAudioFormatFLAC = 0x666C6163;       // 'flac'
constexpr uint32_t kAudioFormatMPEGLayer3 = 0x2E6D7033; // '.mp3'
constexpr uint32_t kAudioFormatVorbis = 0x766F7262;     // 'vorb'
constexpr uint32_t kAudioFormatMPEG4AAC = 0x61616320;   // 'aac '
constexpr uint32_t kAudioFormatULaw = 0x756C6177;       // 'ulaw'
constexpr uint32_t kAudioFormatALaw = 0x616C6177;       // 'alaw'

constexpr uint32_t kAudioFormatFlagIsFloat = 1u << 0;
constexpr uint32_t kAudioFormatFlagIsBigEndian = 1u << 1;
constexpr uint32_t kAudioFormatFlagIsSignedInteger = 1u << 2;
constexpr uint32_t kAudioFormatFlagIsPacked = 1u << 3;

struct AudioStreamBasicDescription {
    double sampleRate = 0;       // frames per second
    uint32_t formatID = 0;       // one of the kAudioFormat ids, 0 when unknown
    uint32_t formatFlags = 0;    // kAudioFormatFlag bits
    uint32_t bytesPerPacket = 0; // 0 for compressed formats
    uint32_t framesPerPacket = 0;
    uint32_t bytesPerFrame = 0;  // 0 for compressed formats
    uint32_t channelsPerFrame = 0;
    uint32_t bitsPerChannel = 0; // 0 for compressed formats
    uint32_t reserved = 0;
};

} // namespace kite
