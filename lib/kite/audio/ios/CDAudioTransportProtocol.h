#pragma once
// Playback control of one sound; each call reports whether it succeeded.

namespace kite {

class CDAudioTransportProtocol {
public:
    virtual bool play() = 0;
    virtual bool pause() = 0;
    virtual bool stop() = 0;
    virtual bool rewind() = 0;

protected:
    ~CDAudioTransportProtocol() = default;
};

} // namespace kite
