#pragma once
// Sound files into PCM blocks that an OpenAL buffer takes, and the OpenAL
// mixer's output rate.
//
// Inputs come from files: sizes are computed in 64 bits and refused above
// kCDMaxAudioDataBytes, a reader never writes past its block, and a file that
// is truncated, malformed or in a form OpenAL cannot take gives no data and a
// log line. The out values are written only when data is returned.

#include <cstdint>
#include <memory>
#include <string>

namespace kite {

/// The largest PCM block a sound effect may decode to (256 MiB: about 25
/// minutes of 16-bit stereo at 44.1 kHz).
constexpr int64_t kCDMaxAudioDataBytes = int64_t(256) << 20;

/// The file's samples, chosen by extension: none or "wav" (any case) goes to
/// the WAV reader, everything else to the converting reader. The OpenAL
/// format is AL_FORMAT_MONO8, MONO16, STEREO8 or STEREO16; the rate in hertz.
std::unique_ptr<uint8_t[]> CDReadAudioFileData(const std::string& path, int32_t* outDataSize,
                                               int32_t* outDataFormat, int32_t* outSampleRate);

/// Uncompressed little-endian PCM, 8 or 16 bits, one or two channels, taken
/// as stored (8-bit samples stay unsigned).
std::unique_ptr<uint8_t[]> CDReadWaveFileData(const std::string& path, int32_t* outDataSize,
                                              int32_t* outDataFormat, int32_t* outSampleRate);

/// Any file the platform decodes with one or two channels, converted to
/// signed 16-bit samples at the file's own rate.
std::unique_ptr<uint8_t[]> CDReadConvertedFileData(const std::string& path, int32_t* outDataSize,
                                                   int32_t* outDataFormat, int32_t* outSampleRate);

/// Sets the mixer's output rate (hertz) where the OpenAL implementation has
/// the extension for it ("alcMacOSXMixerOutputRate"); does nothing elsewhere.
void CDSetMixerOutputRate(double rate);

} // namespace kite
