/*
 * Picks a clip, lends a pooled AnimationState to a layer and mixes what the layers give into the
 * bones. gotoAndPlay settles times and layer, fades out rivals, then adds the new state. Each
 * advanceTime walks the bones and, at the first one, also steps the states, so one pass both moves
 * time and blends. A state whose fade-out has finished is removed and pooled during that walk,
 * which is why the loops recheck their bounds. A null m_armature marks a disposed controller,
 * which starts and advances nothing.
 */
#include "kite/editor-support/skeleton/Animation.h"

#include "kite/core/objects/KTSaturate.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/editor-support/skeleton/AnimationData.h"
#include "kite/editor-support/skeleton/AnimationState.h"
#include "kite/editor-support/skeleton/Armature.h"
#include "kite/editor-support/skeleton/Bone.h"
#include "kite/editor-support/skeleton/ConstValues.h"
#include "kite/editor-support/skeleton/ObjectLifetime.h"
#include "kite/editor-support/skeleton/Slot.h"
#include "kite/editor-support/skeleton/TimelineState.h"

#include <algorithm>
#include <cfloat>

namespace skeleton {
namespace {

constexpr float kDefaultFadeInTime = 0.3f;

/// Every live controller (never destroyed, as the states' pool).
std::vector<Animation*>& liveAnimations()
{
    static auto* animations = new std::vector<Animation*>();
    return *animations;
}

/// Child armatures started by gotoAndPlay, counted down the nesting.
int s_startDepth = 0;

struct Blend {
    float x = 0, y = 0, skewX = 0, skewY = 0, scaleX = 0, scaleY = 0, pivotX = 0, pivotY = 0;

    void add(const TimelineState& state, float weight)
    {
        x += weight * state.transform.x;
        y += weight * state.transform.y;
        skewX += weight * state.transform.skewX;
        skewY += weight * state.transform.skewY;
        scaleX += weight * state.transform.scaleX;
        scaleY += weight * state.transform.scaleY;
        pivotX += weight * state.pivot.x;
        pivotY += weight * state.pivot.y;
    }
};

} // namespace

const std::string Animation::NONE = "none";
const std::string Animation::SAME_LAYER = "sameLayer";
const std::string Animation::SAME_GROUP = "sameGroup";
const std::string Animation::SAME_LAYER_AND_GROUP = "sameLayerAndGroup";
const std::string Animation::ALL = "all";

Animation::Animation(Armature* armature) : m_armature(armature)
{
    liveAnimations().push_back(this);
}

Animation::~Animation()
{
    dispose();
    std::vector<Animation*>& animations = liveAnimations();
    // The constructor registered this object and copying is deleted, so find always hits; erasing
    // the end iterator would be undefined behaviour.
    animations.erase(std::find(animations.begin(), animations.end(), this));
    ObjectLifetime::deleted(this);
}

void Animation::forgetArmature(const void* address)
{
    // dispose leaves the registry alone, so the loop stays valid. The address is compared, not
    // read.
    for (Animation* animation : liveAnimations())
        if (animation->m_armature == address)
            animation->dispose();
}

void Animation::setAnimationDataList(const std::vector<AnimationData*>& list)
{
    m_animationDataList = list;
    m_animationList.clear();
    for (const AnimationData* clip : list)
        m_animationList.push_back(clip != nullptr ? clip->name : std::string());
}

AnimationData* Animation::getAnimationData(const std::string& name) const
{
    for (AnimationData* clip : m_animationDataList)
        if (clip != nullptr && clip->name == name)
            return clip;
    return nullptr;
}

AnimationState* Animation::gotoAndPlay(const std::string& animationName, float fadeInTime, float duration,
                                       float playTimes, uint32_t layer, const std::string& group,
                                       const std::string& fadeOutMode, bool displayControl, bool pauseFadeOut,
                                       bool pauseFadeIn)
{
    AnimationData* clip = nullptr;
    // Searched from the back so that the later of two clips with one name wins; getAnimationData
    // searches from the front and gives the earlier one.
    for (auto found = m_animationDataList.rbegin(); found != m_animationDataList.rend(); ++found)
        if (*found != nullptr && (*found)->name == animationName) {
            clip = *found;
            break;
        }
    if (clip == nullptr || m_armature == nullptr)
        return nullptr;
    m_isPlaying = true;
    // The negated test also sends NaN to the clip's own time.
    if (!(fadeInTime >= 0))
        fadeInTime = clip->fadeInTime >= 0 ? clip->fadeInTime : kDefaultFadeInTime;
    // Ratio of wanted to natural length: a 2 s clip asked to last 1 s gets 0.5, hence a timeScale
    // of 2.
    float durationScale;
    if (!(duration >= 0))
        durationScale = clip->scale >= 0 ? clip->scale : 1;
    else
        durationScale = duration / clip->duration;
    // A zero length makes the largest speed: the state starts at its end.
    const float timeScale = durationScale > 1 / FLT_MAX ? 1 / durationScale : (durationScale >= 0 ? FLT_MAX : 1);
    // For a clip of two frames or more, 0 repeats without end and a negative count plays that many
    // times, then fades out by itself.
    const int32_t times = kite::ktSaturate<int32_t>(isNotNumber(playTimes) ? clip->loop : playTimes);
    // Resolved before the fade-out below, which compares real indices: layer 5 asked of a
    // controller with two layers becomes 2.
    layer = addLayer(layer);
    // Runs before addState, so the new state cannot fade itself out even when its layer and group
    // match.
    fadeOutOthers(fadeOutMode, layer, group, fadeInTime, pauseFadeOut);

    AnimationState* state = AnimationState::borrowObject();
    m_lastAnimationState = state;
    state->group = group;
    state->fadeIn(m_armature, clip, fadeInTime, timeScale, times, layer, displayControl, pauseFadeIn);
    addState(state);

    // The depth is shared by the whole recursion through child armatures, so a deep nest stops at
    // kMaxArmatureNesting. Children get the resolved fade time but defaults for the rest, and one
    // without such a clip is left as it was.
    if (s_startDepth < kMaxArmatureNesting) {
        ++s_startDepth;
        const std::vector<Slot*> slots = m_armature->getSlotList();
        for (auto slot = slots.rbegin(); slot != slots.rend(); ++slot)
            if (Armature* child = (*slot)->getChildArmature())
                if (Animation* childAnimation = child->getAnimation())
                    childAnimation->gotoAndPlay(animationName, fadeInTime);
        --s_startDepth;
    }
    // A zero step handles the pending fade-in event and sets the first fade weight now; with no
    // fade time the state is already at full weight.
    state->advanceTime(0);
    return state;
}

void Animation::fadeOutOthers(const std::string& mode, uint32_t layer, const std::string& group, float fadeOutTime,
                              bool pause)
{
    if (mode == NONE)
        return;
    // Layer and group filters are independent: SAME_LAYER ignores the group, SAME_GROUP the layer,
    // ALL both. Any other string applies both filters, as SAME_LAYER_AND_GROUP does.
    const bool allLayers = mode == SAME_GROUP || mode == ALL;
    const bool anyGroup = mode == SAME_LAYER || mode == ALL;
    for (size_t index = m_layers.size(); index-- > 0;) {
        if (!allLayers && index != layer)
            continue;
        const std::vector<AnimationState*> states = m_layers[index];
        for (auto state = states.rbegin(); state != states.rend(); ++state)
            if (anyGroup || (*state)->group == group)
                (*state)->fadeOut(fadeOutTime, pause);
    }
}

void Animation::play()
{
    if (m_animationDataList.empty())
        return;
    if (m_lastAnimationState == nullptr)
        gotoAndPlay(m_animationDataList.front() != nullptr ? m_animationDataList.front()->name : std::string());
    else if (!m_isPlaying)
        m_isPlaying = true;
    else
        gotoAndPlay(m_lastAnimationState->name);
}

// Does not test m_isPlaying. With no bones the states do not advance either, since they are
// stepped with the first bone.
void Animation::advanceTime(float passedTime)
{
    if (m_armature == nullptr)
        return;
    const float t = passedTime * m_timeScale;
    const std::vector<Bone*>& bones = m_armature->getBoneList();
    bool firstBone = true;
    for (size_t index = bones.size(); index-- > 0;) {
        // A bone leaving the armature during the step (a sound listener) shortens the list.
        if (index >= bones.size())
            continue;
        blendInto(index, *bones[index], firstBone, t);
        firstBone = false;
    }
}

void Animation::blendInto(size_t boneIndex, Bone& bone, bool advanceStates, float passedTime)
{
    float weightLeft = 1;
    Blend blend;
    for (size_t layerIndex = m_layers.size(); layerIndex-- > 0;) {
        if (layerIndex >= m_layers.size())
            continue;
        float layerWeight = 0;
        for (size_t index = 0; index < m_layers[layerIndex].size(); ++index) {
            AnimationState* state = m_layers[layerIndex][index];
            if (advanceStates && state->advanceTime(passedTime)) {
                removeState(state);
                // The next state moved into this slot, so the index steps back; at 0 it wraps and
                // ++ brings it to 0 again.
                --index;
                // The layer itself may be gone.
                if (layerIndex >= m_layers.size())
                    break;
                continue;
            }
            const TimelineState* timeline = state->timelineStateAt(boneIndex, bone);
            if (timeline != nullptr && timeline->tweenActive) {
                const float weight = state->fadeWeight * state->weight * weightLeft;
                blend.add(*timeline, weight);
                layerWeight += weight;
            }
        }
        if (layerWeight >= weightLeft)
            break;
        weightLeft -= layerWeight;
    }
    // Written even when nothing contributed, which resets the bone's tween to zeros.
    bone.tween = DBTransform{blend.x, blend.y, blend.skewX, blend.skewY, blend.scaleX, blend.scaleY};
    bone.tweenPivot = Point{blend.pivotX, blend.pivotY};
}

bool Animation::getIsComplete() const
{
    if (m_lastAnimationState == nullptr || !m_lastAnimationState->isComplete)
        return false;
    for (const auto& layer : m_layers)
        for (const AnimationState* state : layer)
            if (!state->isComplete)
                return false;
    return true;
}

std::string Animation::getLastAnimationName() const
{
    return m_lastAnimationState != nullptr ? m_lastAnimationState->name : std::string();
}

AnimationState* Animation::getState(const std::string& name, uint32_t layer) const
{
    if (m_layers.empty())
        return nullptr;
    const auto& states = m_layers[std::min<size_t>(layer, m_layers.size() - 1)];
    for (auto state = states.rbegin(); state != states.rend(); ++state)
        if ((*state)->name == name)
            return *state;
    return nullptr;
}

void Animation::setTimeScale(float scale)
{
    m_timeScale = isNotNumber(scale) ? 1 : (scale < 0 ? 0 : scale);
}

uint32_t Animation::addLayer(uint32_t layer)
{
    // Grows by one layer at most, so the index returned can be smaller than the one asked for and
    // callers must use the result.
    if (layer < m_layers.size())
        return layer;
    m_layers.emplace_back();
    return static_cast<uint32_t>(m_layers.size() - 1);
}

void Animation::addState(AnimationState* state)
{
    if (state == nullptr)
        return;
    if (state->layer >= m_layers.size()) {
        kite::KTLog("skeleton: animation state \"%s\" names layer %u of %zu: not added", state->name.c_str(), state->layer,
              m_layers.size());
        return;
    }
    m_layers[state->layer].push_back(state);
}

void Animation::removeState(AnimationState* state)
{
    if (state == nullptr)
        return;
    const uint32_t layer = state->layer;
    if (layer < m_layers.size()) {
        auto& states = m_layers[layer];
        const auto found = std::find(states.begin(), states.end(), state);
        if (found != states.end())
            states.erase(found);
    }
    AnimationState::returnObject(state);
    // Only a last layer can go: removing one from the middle would shift the others away from the
    // index their states hold. An empty middle layer therefore stays.
    if (layer < m_layers.size() && layer + 1 == m_layers.size() && m_layers[layer].empty())
        m_layers.pop_back();
}

// A request to deactivate is only a cue to look again: the flag drops when no state in a layer is
// both playing and incomplete, whichever state asked.
void Animation::setActive(AnimationState*, bool active)
{
    if (active) {
        m_isActive = true;
        return;
    }
    for (const auto& layer : m_layers)
        for (const AnimationState* state : layer)
            if (state->isPlaying && !state->isComplete)
                return;
    m_isActive = false;
}

void Animation::dispose()
{
    // The null armature set below makes a second dispose, such as the destructor's, do nothing.
    if (m_armature == nullptr)
        return;
    m_isPlaying = false;
    for (auto layer = m_layers.rbegin(); layer != m_layers.rend(); ++layer)
        for (auto state = layer->rbegin(); state != layer->rend(); ++state)
            AnimationState::returnObject(*state);
    m_layers.clear();
    m_animationList.clear();
    m_armature = nullptr;
    m_animationDataList.clear();
}

} // namespace skeleton
