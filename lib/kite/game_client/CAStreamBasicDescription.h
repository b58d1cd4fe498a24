#pragma once
// An audio stream description with every field zero until set: the format
// the voice recorder and player give their audio queues.

#include "kite/host/AudioStreamBasicDescription.h"

namespace kite {

class CAStreamBasicDescription : public AudioStreamBasicDescription
{
public:
    CAStreamBasicDescription() = default;

    /// 16-bit signed packed linear PCM of one channel at sampleRate frames a second.
    static CAStreamBasicDescription monoPCM16(double sampleRate);
};

} // namespace kite
