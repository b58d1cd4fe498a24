#pragma once
// Mutes and enables a set of audio objects together. It keeps its targets
// alive; a target added later takes the group's current state.

#include "kite/audio/ios/CDAudioInterruptProtocol.h"

#include <memory>
#include <vector>

namespace kite {

class CDAudioInterruptTargetGroup final : public CDAudioInterruptProtocol {
public:
    CDAudioInterruptTargetGroup();

    /// Gives the target the group's mute and enabled state, then keeps it.
    void addAudioInterruptTarget(std::shared_ptr<CDAudioInterruptProtocol> target);
    /// Drops every occurrence of that very object.
    void removeAudioInterruptTarget(const CDAudioInterruptProtocol* target);

    bool mute() const override { return m_mute; }
    /// When it changes, passed on to every target in order.
    void setMute(bool muted) override;
    bool enabled() const override { return m_enabled; }
    void setEnabled(bool enabled) override;

private:
    bool m_mute = false;
    bool m_enabled = true;
    std::vector<std::shared_ptr<CDAudioInterruptProtocol>> m_children;
};

} // namespace kite
