#pragma once
// The animation controller an armature owns: starts clips by name (fading
// out others by a fade-out mode), keeps the playing states in numbered
// layers, advances them and blends their timeline outputs into each bone's
// tween and tweenPivot. Upper layers take weight first. Main thread only.

#include "kite/core/objects/SlabAllocator.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace skeleton {

class AnimationData;
class AnimationState;
class Armature;

class Animation
{
public:
    // Every frame walks these by the thousand.
    KT_SLAB_ALLOCATED(Animation)

    // Fade-out modes of gotoAndPlay.
    static const std::string NONE;
    static const std::string SAME_LAYER;
    static const std::string SAME_GROUP;
    static const std::string SAME_LAYER_AND_GROUP;
    static const std::string ALL;

    explicit Animation(Armature* armature);
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;
    /// Tells the script side the controller is gone; dispose.
    ~Animation();

    /// The armature's clips (not owned) and their names.
    void setAnimationDataList(const std::vector<AnimationData*>& list);
    const std::vector<std::string>& getAnimationList() const { return m_animationList; }

    /// Starts the named clip (the later of two of one name) and returns its
    /// state, or null (nothing changed) when there is no such clip. A
    /// negative fadeInTime takes the clip's (0.3 s when that is negative
    /// too); a negative duration plays at the clip's own scale, else the
    /// clip lasts duration seconds; NaN playTimes takes the clip's loop.
    AnimationState* gotoAndPlay(const std::string& animationName, float fadeInTime = -1, float duration = -1,
                                float playTimes = std::numeric_limits<float>::quiet_NaN(), uint32_t layer = 0,
                                const std::string& group = "", const std::string& fadeOutMode = SAME_LAYER_AND_GROUP,
                                bool displayControl = true, bool pauseFadeOut = true, bool pauseFadeIn = true);
    /// Resumes after stop, restarts the last clip while playing, or starts
    /// the first clip.
    void play();
    void stop() { m_isPlaying = false; }
    /// One step of every state (seconds) and the blend into the bones.
    void advanceTime(float passedTime);

    bool getIsPlaying() const { return m_isPlaying && m_isActive; }
    /// Whether the last state and every other state are complete.
    bool getIsComplete() const;
    AnimationState* getLastAnimationState() const { return m_lastAnimationState; }
    /// Forgets the last state (a hidden child armature's).
    void clearLastAnimationState() { m_lastAnimationState = nullptr; }
    std::string getLastAnimationName() const;
    AnimationData* getAnimationData(const std::string& name) const;
    bool hasAnimation(const std::string& name) const { return getAnimationData(name) != nullptr; }
    /// The state of that name in the layer (the last layer for one beyond).
    AnimationState* getState(const std::string& name, uint32_t layer = 0) const;
    float getTimeScale() const { return m_timeScale; }
    /// Negative: 0; NaN: 1.
    void setTimeScale(float scale);
    /// The layer's index when it exists, else the index of a new last layer.
    uint32_t addLayer(uint32_t layer);
    /// Appends the state to its layer (refused, logged, when the layer is missing).
    void addState(AnimationState* state);
    /// Takes the state out of its layer and pools it; drops an empty last layer.
    void removeState(AnimationState* state);
    /// Active while a state fades or plays and is incomplete.
    void setActive(AnimationState* state, bool active);
    /// Returns every state to the pool and detaches from the armature.
    void dispose();
    /// Disposes every live controller made for address, an armature being
    /// deleted (a script's controller does not die with its armature).
    static void forgetArmature(const void* address);

    uint32_t getLayerCount() const { return static_cast<uint32_t>(m_layers.size()); }
    const std::vector<AnimationState*>& getLayer(uint32_t layer) const { return m_layers[layer]; }

private:
    /// Fades out the states the mode names (layers and states last first).
    void fadeOutOthers(const std::string& mode, uint32_t layer, const std::string& group, float fadeOutTime,
                       bool pause);
    void blendInto(size_t boneIndex, class Bone& bone, bool advanceStates, float passedTime);

    std::vector<std::vector<AnimationState*>> m_layers;
    /// Not owned.
    Armature* m_armature;
    bool m_isActive = false;
    /// May point at a state back in the pool (it keeps its name until reused).
    AnimationState* m_lastAnimationState = nullptr;
    std::vector<std::string> m_animationList;
    bool m_isPlaying = false;
    /// Not owned.
    std::vector<AnimationData*> m_animationDataList;
    float m_timeScale = 1;
};

} // namespace skeleton
