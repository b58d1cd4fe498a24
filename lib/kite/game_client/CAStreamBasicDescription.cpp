/*
 * Builds the uncompressed format shared by recorder and player: one 16-bit channel makes a 2-byte
 * frame, and a packet holds exactly one frame.
 */
#include "kite/game_client/CAStreamBasicDescription.h"

namespace kite {

CAStreamBasicDescription CAStreamBasicDescription::monoPCM16(double sampleRate)
{
    CAStreamBasicDescription d;
    d.sampleRate = sampleRate;
    d.formatID = kAudioFormatLinearPCM;
    d.formatFlags = kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsPacked;
    d.bytesPerPacket = 2;
    d.framesPerPacket = 1;
    d.bytesPerFrame = 2;
    d.channelsPerFrame = 1;
    d.bitsPerChannel = 16;
    return d;
}

} // namespace kite
