#pragma once
// The scene-graph node through which scripts play a skeleton: owns one
// armature, shows its display node as its only child, advances it every
// frame and forwards its events to Lua handlers (one per event type).
// Exceptions of a step are caught and logged: none reaches the frame loop.

#include "kite/core/nodes/KTNode.h"
#include "kite/core/objects/SlabAllocator.h"
#include "kite/editor-support/skeleton/Animation.h"

#include <limits>
#include <map>
#include <string>

namespace kite {
class KTArray;
}

namespace skeleton {

class Armature;
class Event;

class KTSkeleton : public kite::KTNode
{
public:
    // Every frame walks these by the thousand.
    KT_SLAB_ALLOCATED(KTSkeleton)

    /// A node owning armature; autoreleased. Null for a null armature or one
    /// owned elsewhere (logged).
    static KTSkeleton* create(Armature* armature);
    /// Builds from loaded data with the manager's factory; null when it cannot.
    static KTSkeleton* createByName(const std::string& armatureName, const std::string& animationName = "",
                                    const std::string& skeletonName = "", const std::string& textureAtlasName = "",
                                    const std::string& skinName = "");
    /// Loads the folder's skeleton.xml and texture.xml first. The reader's
    /// std::invalid_argument reaches the caller.
    static KTSkeleton* createByDir(const std::string& folder, const std::string& armatureName,
                                   const std::string& animationName = "", const std::string& skeletonName = "",
                                   const std::string& textureAtlasName = "", const std::string& skinName = "");
    /// Loads the two files first.
    static KTSkeleton* createByFiles(const std::string& skeletonFile, const std::string& textureFile,
                                     const std::string& armatureName, const std::string& animationName = "",
                                     const std::string& skeletonName = "", const std::string& textureAtlasName = "",
                                     const std::string& skinName = "");

    /// Deletes the armature (at the end of its step when one is running).
    ~KTSkeleton() override;

    /// The armature's display node; null once the armature is disposed.
    kite::KTNode* getDisplayNode() const;
    Armature* getArmature() const { return m_armature; }
    /// Null once the armature is disposed.
    Animation* getAnimation() const;
    /// Animation::gotoAndPlay on the armature's animation; null when disposed.
    AnimationState* gotoAndPlay(const std::string& animationName, float fadeInTime = -1, float duration = -1,
                                float playTimes = std::numeric_limits<float>::quiet_NaN(), uint32_t layer = 0,
                                const std::string& group = "",
                                const std::string& fadeOutMode = Animation::SAME_LAYER_AND_GROUP,
                                bool displayControl = true, bool pauseFadeOut = true, bool pauseFadeIn = true);
    /// A new autoreleased array of KTStrings, the animation names in order.
    kite::KTArray* getAnimationList() const;
    /// Shows the atlas's texture (its pivot from the skeleton of the atlas's
    /// name) as the bone's display; nothing for an unknown bone.
    void setBoneTexture(const std::string& boneName, const std::string& textureName,
                        const std::string& textureAtlasName);

    /// The handler (a script handler id) receives the events of type; it
    /// replaces every listener of that type.
    void registerScriptHandler(int handler, const std::string& type);
    /// Removes every listener of type from the armature.
    void unregisterScriptHandler(const std::string& type);
    void unregisterAllScriptHandler();
    bool hasScriptHandler(const std::string& type) const;
    /// 0 when none.
    int getScriptHandler(const std::string& type) const;

    /// Advances the armature by dt seconds.
    void update(float dt) override;
    /// Unschedules the update for good.
    void onExit() override;
    void setColor(const kite::ktColor3B& color) override;
    const kite::ktColor3B& getColor() override;
    void setOpacity(GLubyte opacity) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() override;

private:
    bool initWithArmature(Armature* armature);
    void dispatchToScript(Event* event);

    /// Owned.
    Armature* m_armature = nullptr;
    /// Event type → script handler id.
    std::map<std::string, int> m_scriptHandlers;
};

} // namespace skeleton
