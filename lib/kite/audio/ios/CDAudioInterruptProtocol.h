#pragma once
// Anything of the audio engine that can be muted and disabled as a whole.
// Muting keeps the volume to restore on unmuting; disabling stops or pauses
// what plays and refuses to play until enabled again.

namespace kite {

class CDAudioInterruptProtocol {
public:
    virtual ~CDAudioInterruptProtocol() = default;

    virtual bool mute() const = 0;
    virtual void setMute(bool muted) = 0;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
};

} // namespace kite
