/*
 * Keeps a set of audio objects in step through two flags of its own, which a target takes on
 * joining and which the setters store before passing them on. A group is itself a target, so
 * groups can be nested.
 */
#include "kite/audio/ios/CDAudioInterruptTargetGroup.h"

#include <algorithm>

namespace kite {

namespace {
constexpr size_t kInitialCapacity = 32;
} // namespace

CDAudioInterruptTargetGroup::CDAudioInterruptTargetGroup()
{
    m_children.reserve(kInitialCapacity);
}

void CDAudioInterruptTargetGroup::addAudioInterruptTarget(std::shared_ptr<CDAudioInterruptProtocol> target)
{
    if (!target)
        return;
    target->setMute(m_mute);
    target->setEnabled(m_enabled);
    m_children.push_back(std::move(target));
}

void CDAudioInterruptTargetGroup::removeAudioInterruptTarget(const CDAudioInterruptProtocol* target)
{
    // Matches by address; a target that leaves is not unmuted or enabled again.
    m_children.erase(std::remove_if(m_children.begin(), m_children.end(),
                                    [target](const auto& child) { return child.get() == target; }),
                     m_children.end());
}

void CDAudioInterruptTargetGroup::setMute(bool muted)
{
    // A repeated value stops here, so a child changed directly is not brought back into line by
    // it.
    if (muted == m_mute)
        return;
    m_mute = muted;
    for (const auto& child : m_children)
        child->setMute(muted);
}

void CDAudioInterruptTargetGroup::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    for (const auto& child : m_children)
        child->setEnabled(enabled);
}

} // namespace kite
