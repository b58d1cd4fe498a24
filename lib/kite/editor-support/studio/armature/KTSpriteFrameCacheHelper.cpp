/*
 * Forwards armature sprite sheets to the shared sprite frame cache through a helper created on
 * first use.
 */
#include "kite/editor-support/studio/armature/KTSpriteFrameCacheHelper.h"

#include "kite/core/sprite_nodes/KTSpriteFrameCache.h"

namespace kite::extension {
namespace {
KTSpriteFrameCacheHelper* s_helper = nullptr;
} // namespace

KTSpriteFrameCacheHelper* KTSpriteFrameCacheHelper::sharedSpriteFrameCacheHelper()
{
    if (s_helper == nullptr)
        s_helper = new KTSpriteFrameCacheHelper();
    return s_helper;
}

void KTSpriteFrameCacheHelper::purge()
{
    delete s_helper;
    // Cleared so that the next sharedSpriteFrameCacheHelper call makes a new helper instead of
    // returning the deleted one.
    s_helper = nullptr;
}

void KTSpriteFrameCacheHelper::addSpriteFrameFromFile(const char* plistPath, const char* imagePath)
{
    KTSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(plistPath, imagePath);
}

} // namespace kite::extension
