#pragma once
// What a long-audio channel tells its delegate. Both calls are optional: the
// defaults do nothing.

namespace kite {

class CDLongAudioSource;

class CDLongAudioSourceDelegate {
public:
    /// The channel's file played to its end (after its last loop).
    virtual void cdAudioSourceDidFinishPlaying(CDLongAudioSource* /*source*/) {}
    /// The channel opened a new file.
    virtual void cdAudioSourceFileDidChange(CDLongAudioSource* /*source*/) {}

protected:
    ~CDLongAudioSourceDelegate() = default;
};

} // namespace kite
