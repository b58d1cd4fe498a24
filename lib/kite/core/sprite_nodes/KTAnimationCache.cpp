/*
 * Turns animation property lists into animations stored in a dictionary by name.
 * addAnimationsWithFile resolves and reads the file, then addAnimationsWithDictionary loads the
 * listed sheets and picks the parser for the format; both parsers build animation frames and store
 * the result through addAnimation. The sheets have to come first, because the parsers look sprite
 * frames up by name and drop the entries they cannot find. init makes the dictionary, so it must
 * run before animations are added, removed or looked up.
 */
#include "kite/core/sprite_nodes/KTAnimationCache.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTString.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/sprite_nodes/KTAnimation.h"
#include "kite/core/sprite_nodes/KTAnimationFrame.h"
#include "kite/core/sprite_nodes/KTSpriteFrameCache.h"

#include <string>

namespace kite {

namespace {

// Owns one reference from creation until the purge. Code that keeps the pointer beyond a purge
// needs a reference of its own.
KTAnimationCache* s_pSharedAnimationCache = nullptr;

/// Calls visit for each element of the array up to its end or the first null.
template <typename Visit> void forEachUntilNull(KTArray* pArray, Visit visit)
{
    // A null array counts as empty, so callers can pass the result of a failed cast straight in.
    const unsigned int count = pArray == nullptr ? 0 : pArray->count();
    for (unsigned int i = 0; i < count; ++i) {
        KTObject* pObject = pArray->objectAtIndex(i);
        if (pObject == nullptr)
            return;
        visit(pObject);
    }
}

KTSpriteFrame* cachedFrame(const KTString* pName)
{
    // A null name, such as a list element that is not a string, gives null, which both parsers
    // treat as a frame to leave out.
    return pName == nullptr ? nullptr : KTSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(pName->getCString());
}

} // namespace

KTAnimationCache* KTAnimationCache::sharedAnimationCache()
{
    if (s_pSharedAnimationCache == nullptr) {
        s_pSharedAnimationCache = new KTAnimationCache();
        // The constructor leaves m_pAnimations null; without this call the first addAnimation
        // would use a null dictionary.
        s_pSharedAnimationCache->init();
    }
    return s_pSharedAnimationCache;
}

void KTAnimationCache::purgeSharedAnimationCache()
{
    if (s_pSharedAnimationCache != nullptr) {
        s_pSharedAnimationCache->release();
        s_pSharedAnimationCache = nullptr;
    }
}

KTAnimationCache::KTAnimationCache() = default;

KTAnimationCache::~KTAnimationCache()
{
    if (m_pAnimations != nullptr)
        m_pAnimations->release();
}

bool KTAnimationCache::init()
{
    // A second init keeps the animations already registered.
    if (m_pAnimations == nullptr)
        m_pAnimations = new KTDictionary();
    return true;
}

void KTAnimationCache::addAnimation(KTAnimation* animation, const char* name)
{
    if (animation == nullptr || name == nullptr) {
        KTLog("KTAnimationCache: addAnimation needs an animation and a name");
        return;
    }
    m_pAnimations->setObject(animation, name);
}

void KTAnimationCache::removeAnimationByName(const char* name)
{
    if (name != nullptr)
        m_pAnimations->removeObjectForKey(name);
}

KTAnimation* KTAnimationCache::animationByName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    // The result is not retained for the caller, who needs a reference of their own to keep it
    // past a removal or replacement.
    return dynamic_cast<KTAnimation*>(m_pAnimations->objectForKey(name));
}

// Each frame lasts one unit here, so the delay is seconds per frame: five frames with a delay of
// 0.2 make a loop of one second.
void KTAnimationCache::parseVersion1(KTDictionary* animations)
{
    KTDICT_FOREACH(animations, pElement)
    {
        auto* pDescription = dynamic_cast<KTDictionary*>(pElement->getObject());
        // A missing key or a wrong type ends as null at either cast, so a malformed entry is
        // passed over and the others still load.
        auto* pFrameNames = pDescription == nullptr ? nullptr : dynamic_cast<KTArray*>(pDescription->objectForKey("frames"));
        if (pFrameNames == nullptr)
            continue;
        const float delay = pDescription->valueForKey("delay")->floatValue();

        KTArray* pFrames = KTArray::createWithCapacity(pFrameNames->count());
        // The return inside the lambda leaves out just this name: three names with one unknown
        // give an animation of two frames.
        forEachUntilNull(pFrameNames, [pFrames](KTObject* pName) {
            KTSpriteFrame* pSpriteFrame = cachedFrame(dynamic_cast<KTString*>(pName));
            if (pSpriteFrame == nullptr)
                return;
            auto* pFrame = new KTAnimationFrame();
            pFrame->initWithSpriteFrame(pSpriteFrame, 1.0f, nullptr);
            pFrames->addObject(pFrame);
            pFrame->release();
        });
        // Nothing is stored for an entry without usable frames, so an animation already registered
        // under that name stays.
        if (pFrames->count() == 0)
            continue;
        addAnimation(KTAnimation::create(pFrames, delay, 1), pElement->getStrKey());
    }
}

// Frames carry their own delay units here: units 1 and 2 at 0.1 seconds per unit last 0.3 seconds.
// Unlike in parseVersion1, an entry whose frames all drop out is still stored, with an empty list.
void KTAnimationCache::parseVersion2(KTDictionary* animations)
{
    KTDICT_FOREACH(animations, pElement)
    {
        auto* pDescription = dynamic_cast<KTDictionary*>(pElement->getObject());
        auto* pFrameList = pDescription == nullptr ? nullptr : dynamic_cast<KTArray*>(pDescription->objectForKey("frames"));
        if (pFrameList == nullptr)
            continue;
        const KTString* pLoops = pDescription->valueForKey("loops");
        const bool restoreOriginalFrame = pDescription->valueForKey("restoreOriginalFrame")->boolValue();

        KTArray* pFrames = KTArray::createWithCapacity(pFrameList->count());
        forEachUntilNull(pFrameList, [pFrames](KTObject* pObject) {
            auto* pEntry = dynamic_cast<KTDictionary*>(pObject);
            if (pEntry == nullptr)
                return;
            KTSpriteFrame* pSpriteFrame = cachedFrame(pEntry->valueForKey("spriteframe"));
            if (pSpriteFrame == nullptr)
                return;
            auto* pFrame = new KTAnimationFrame();
            // The notification becomes the frame's user info; when it is absent or not a
            // dictionary, the user info is null.
            pFrame->initWithSpriteFrame(pSpriteFrame, pEntry->valueForKey("delayUnits")->floatValue(),
                                        dynamic_cast<KTDictionary*>(pEntry->objectForKey("notification")));
            pFrames->addObject(pFrame);
            pFrame->release();
        });

        const float delayPerUnit = pDescription->valueForKey("delayPerUnit")->floatValue();
        // An empty text means one loop, while an explicit 0 is passed on as 0.
        const unsigned int loops = pLoops->length() > 0 ? pLoops->uintValue() : 1;
        KTAnimation* pAnimation = KTAnimation::create(pFrames, delayPerUnit, loops);
        pAnimation->setRestoreOriginalFrame(restoreOriginalFrame);
        addAnimation(pAnimation, pElement->getStrKey());
    }
}

void KTAnimationCache::addAnimationsWithDictionary(KTDictionary* dictionary, const char* plist)
{
    auto* pAnimations = dictionary == nullptr ? nullptr : dynamic_cast<KTDictionary*>(dictionary->objectForKey("animations"));
    if (pAnimations == nullptr)
        return;

    // A list without a properties dictionary counts as format 1. Where there is one, its format
    // value alone decides, so a value of 3 still loads the sheets but adds no animations.
    int version = 1;
    if (auto* pProperties = dynamic_cast<KTDictionary*>(dictionary->objectForKey("properties"))) {
        version = pProperties->valueForKey("format")->intValue();
        forEachUntilNull(dynamic_cast<KTArray*>(pProperties->objectForKey("spritesheets")), [plist](KTObject* pObject) {
            auto* pSheet = dynamic_cast<KTString*>(pObject);
            if (pSheet == nullptr)
                return;
            // Without a plist there is nothing to resolve against, and the sheet name is used as
            // written.
            const char* path = plist != nullptr
                                   ? KTFileUtils::sharedFileUtils()->fullPathFromRelativeFile(pSheet->getCString(), plist)
                                   : pSheet->getCString();
            KTSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(path);
        });
    }

    if (version == 1)
        parseVersion1(pAnimations);
    else if (version == 2)
        parseVersion2(pAnimations);
}

void KTAnimationCache::addAnimationsWithFile(const char* plist)
{
    if (plist == nullptr) {
        KTLog("KTAnimationCache: addAnimationsWithFile needs a file name");
        return;
    }
    const std::string path = KTFileUtils::sharedFileUtils()->fullPathForFilename(plist);
    KTDictionary* pDictionary = KTDictionary::createWithContentsOfFile(path.c_str());
    if (pDictionary == nullptr) {
        KTLog("KTAnimationCache: cannot read the animations of %s", plist);
        return;
    }
    // The name as the caller gave it, not the resolved path, becomes the base for sheet names.
    addAnimationsWithDictionary(pDictionary, plist);
}

} // namespace kite
