/*
 * Ties an armature to a scene node. The create functions load files if asked, build an armature
 * with the manager's factory and hand it to initWithArmature, which takes ownership, schedules the
 * per-frame update and adds the display node as a child. Each update advances the armature, whose
 * events reach dispatchToScript through the listeners that registerScriptHandler adds; the handler
 * is looked up in m_scriptHandlers by event type. Color and opacity calls are passed on to the
 * display node. Those listeners capture this node, so the destructor removes them before it lets
 * the armature go.
 */
#include "kite/editor-support/skeleton/KTSkeleton.h"

#include "kite/core/director/KTScriptCallKind.h"
#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/director/KTScriptEngineProtocol.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTObjectHold.h"
#include "kite/core/objects/KTString.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/editor-support/skeleton/Armature.h"
#include "kite/editor-support/skeleton/Bone.h"
#include "kite/editor-support/skeleton/ConstValues.h"
#include "kite/editor-support/skeleton/Event.h"
#include "kite/editor-support/skeleton/KTDBManager.h"
#include "kite/editor-support/skeleton/KTDBNode.h"
#include "kite/editor-support/skeleton/ObjectLifetime.h"

#include <exception>
#include <string>

namespace skeleton {
namespace {

const char* const kListenerKeyPrefix = "db_script_";

} // namespace

KTSkeleton* KTSkeleton::create(Armature* armature)
{
    if (armature == nullptr)
        return nullptr;
    auto* node = new KTSkeleton();
    return kite::ktAutoreleasedIf(node, node->initWithArmature(armature));
}

KTSkeleton* KTSkeleton::createByName(const std::string& armatureName, const std::string& animationName,
                                     const std::string& skeletonName, const std::string& textureAtlasName,
                                     const std::string& skinName)
{
    Armature* armature = KTDBManager::getInstance()->getFactory().buildArmature(armatureName, animationName,
                                                                                skeletonName, textureAtlasName, skinName);
    if (armature == nullptr)
        return nullptr;
    KTSkeleton* node = create(armature);
    // initWithArmature fails only before it stores the armature, so the failed node never owned it
    // and it is deleted here.
    if (node == nullptr)
        delete armature;
    return node;
}

KTSkeleton* KTSkeleton::createByDir(const std::string& folder, const std::string& armatureName,
                                    const std::string& animationName, const std::string& skeletonName,
                                    const std::string& textureAtlasName, const std::string& skinName)
{
    // The data stays in the manager after this node is gone, so until it is unloaded further nodes
    // can be built with createByName alone.
    KTDBManager::getInstance()->loadDataByDir(folder, skeletonName, textureAtlasName);
    return createByName(armatureName, animationName, skeletonName, textureAtlasName, skinName);
}

KTSkeleton* KTSkeleton::createByFiles(const std::string& skeletonFile, const std::string& textureFile,
                                      const std::string& armatureName, const std::string& animationName,
                                      const std::string& skeletonName, const std::string& textureAtlasName,
                                      const std::string& skinName)
{
    KTDBManager::getInstance()->loadData(skeletonFile, textureFile, skeletonName, textureAtlasName);
    return createByName(armatureName, animationName, skeletonName, textureAtlasName, skinName);
}

bool KTSkeleton::initWithArmature(Armature* armature)
{
    if (!init())
        return false;
    // Ownership is claimed after init() succeeds and before m_armature is set, so on either
    // failure the node's destructor leaves the armature to the caller.
    if (!armature->takeOwnership()) {
        kite::KTLog("KTSkeleton: the armature \"%s\" belongs to another node or slot", armature->name.c_str());
        return false;
    }
    ObjectLifetime::adopted(armature);
    m_armature = armature;
    scheduleUpdate();
    if (kite::KTNode* display = getDisplayNode())
        addChild(display);
    return true;
}

KTSkeleton::~KTSkeleton()
{
    if (m_armature == nullptr)
        return;
    // releaseAfterStep() can leave the armature running until its step ends, and a listener left
    // on it would call into a destroyed node.
    m_armature->removeAllEventListeners();
    m_scriptHandlers.clear();
    m_armature->releaseAfterStep();
}

kite::KTNode* KTSkeleton::getDisplayNode() const
{
    // A display that is not a KTDBNode gives null, as does a missing one, so callers have to
    // check.
    const auto* wrapper = m_armature != nullptr ? dynamic_cast<const KTDBNode*>(m_armature->getDisplay()) : nullptr;
    return wrapper != nullptr ? wrapper->getNode() : nullptr;
}

Animation* KTSkeleton::getAnimation() const
{
    return m_armature != nullptr ? m_armature->getAnimation() : nullptr;
}

AnimationState* KTSkeleton::gotoAndPlay(const std::string& animationName, float fadeInTime, float duration,
                                        float playTimes, uint32_t layer, const std::string& group,
                                        const std::string& fadeOutMode, bool displayControl, bool pauseFadeOut,
                                        bool pauseFadeIn)
{
    Animation* animation = getAnimation();
    if (animation == nullptr)
        return nullptr;
    return animation->gotoAndPlay(animationName, fadeInTime, duration, playTimes, layer, group, fadeOutMode,
                                  displayControl, pauseFadeOut, pauseFadeIn);
}

kite::KTArray* KTSkeleton::getAnimationList() const
{
    kite::KTArray* list = kite::KTArray::create();
    // Without an animation the list is empty, not null.
    if (const Animation* animation = getAnimation())
        for (const std::string& name : animation->getAnimationList())
            list->addObject(kite::KTString::create(name));
    return list;
}

void KTSkeleton::setBoneTexture(const std::string& boneName, const std::string& textureName,
                                const std::string& textureAtlasName)
{
    Bone* bone = m_armature != nullptr ? m_armature->getBone(boneName) : nullptr;
    // Checked before a display is made, so an unknown bone leaves no display without an owner.
    if (bone == nullptr)
        return;
    // NaN stands for a pivot that was not given; 0 would not do, because it is a usable
    // coordinate.
    const float notGiven = std::numeric_limits<float>::quiet_NaN();
    Object* display =
        KTDBManager::getInstance()->getFactory().createTextureDisplay(textureName, textureAtlasName, notGiven, notGiven);
    bone->setDisplay(display);
}

void KTSkeleton::registerScriptHandler(int handler, const std::string& type)
{
    kite::KTLog("%s %d %s", "registerScriptHandler", handler, type.c_str());
    // Clears the type first, so that an event is not dispatched twice after a handler is replaced.
    unregisterScriptHandler(type);
    if (m_armature == nullptr)
        return;
    // The lambda carries no handler id: dispatchToScript finds it by event type, so the listener
    // and the map entry have to be added and removed together. Handler 7 listens under the key
    // "db_script_7".
    m_armature->addEventListener(
        type, [this](Event* event) { dispatchToScript(event); }, kListenerKeyPrefix + std::to_string(handler));
    m_scriptHandlers[type] = handler;
}

void KTSkeleton::unregisterScriptHandler(const std::string& type)
{
    if (m_armature != nullptr)
        m_armature->removeEventListeners(type);
    m_scriptHandlers.erase(type);
}

void KTSkeleton::unregisterAllScriptHandler()
{
    m_scriptHandlers.clear();
    if (m_armature != nullptr)
        m_armature->removeAllEventListeners();
}

bool KTSkeleton::hasScriptHandler(const std::string& type) const
{
    // The map alone is not enough: listeners can also be removed through getArmature(), which
    // leaves the entry behind.
    return m_scriptHandlers.count(type) != 0 && m_armature != nullptr && m_armature->hasEventListener(type);
}

int KTSkeleton::getScriptHandler(const std::string& type) const
{
    const auto found = m_scriptHandlers.find(type);
    return found != m_scriptHandlers.end() ? found->second : 0;
}

void KTSkeleton::dispatchToScript(Event* event)
{
    const auto found = m_scriptHandlers.find(event->type);
    // A handler registered as 0 has a listener, but its events stop here.
    if (found == m_scriptHandlers.end() || found->second == 0)
        return;
    kite::KTScriptEngineProtocol* engine = kite::KTScriptEngineManager::sharedManager()->getScriptEngine();
    if (engine == nullptr || engine->getScriptType() != kite::kKTScriptTypeLua)
        return;
    // The handler may release this node: it lives until the call returns.
    const kite::KTObjectHold hold(this);
    // The array is released before the dispatcher deletes the event.
    auto* arguments = new kite::KTArray();
    arguments->init();
    arguments->addObject(event);
    const kite::KTScriptCallKind kind("a skeleton event handler");
    engine->executeEventWithArgs(found->second, arguments);
    arguments->release();
}

void KTSkeleton::update(float dt)
{
    if (m_armature == nullptr)
        return;
    // The hold ends with the try block, before the catch runs, so the node may already be deleted
    // there and the catch uses only the exception. A failure does not unschedule the update: a
    // node that is still running steps again on the next frame.
    try {
        // A listener may release the node during the step.
        const kite::KTObjectHold hold(this);
        m_armature->advanceTime(dt);
    } catch (const std::exception& e) {
        kite::KTLog("KTSkeleton: the armature's step failed: %s", e.what());
    }
}

void KTSkeleton::onExit()
{
    // The scheduler may hold the node's last reference.
    const kite::KTObjectHold hold(this);
    // Only initWithArmature schedules the update, so a node that enters a scene again stands still
    // until its update is scheduled once more.
    unscheduleAllSelectors();
    KTNode::onExit();
}

void KTSkeleton::setColor(const kite::ktColor3B& color)
{
    if (kite::KTNode* display = getDisplayNode()) {
        // Cascading is turned on first so that the color reaches the display's children.
        display->setCascadeColorEnabled(true);
        display->setColor(color);
    }
}

const kite::ktColor3B& KTSkeleton::getColor()
{
    kite::KTNode* display = getDisplayNode();
    // setColor() does not touch this node's own color, which is returned only when there is no
    // display.
    return display != nullptr ? display->getColor() : KTNode::getColor();
}

void KTSkeleton::setOpacity(GLubyte opacity)
{
    if (kite::KTNode* display = getDisplayNode())
        display->setOpacity(opacity);
    // Runs on every opacity change, so an earlier setOpacityModifyRGB(false) is undone by the next
    // setOpacity(128).
    setOpacityModifyRGB(true);
}

void KTSkeleton::setOpacityModifyRGB(bool value)
{
    if (kite::KTNode* display = getDisplayNode())
        display->setOpacityModifyRGB(value);
}

bool KTSkeleton::isOpacityModifyRGB()
{
    kite::KTNode* display = getDisplayNode();
    return display != nullptr && display->isOpacityModifyRGB();
}

} // namespace skeleton
