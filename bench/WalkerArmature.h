#pragma once
// The benchmarks' armature: a tree of bones that each show a 16 x 16 part of
// the bunny texture and walk through a looping movement, defined in code.

#include "Bunnymark.h"

#include "kite/core/sprite_nodes/KTSpriteFrame.h"
#include "kite/core/sprite_nodes/KTSpriteFrameCache.h"
#include "kite/editor-support/studio/armature/KTAnimationData.h"
#include "kite/editor-support/studio/armature/KTArmatureData.h"
#include "kite/editor-support/studio/armature/KTArmatureDataManager.h"
#include "kite/editor-support/studio/armature/KTBoneData.h"
#include "kite/editor-support/studio/armature/KTFrameData.h"
#include "kite/editor-support/studio/armature/KTMovementBoneData.h"
#include "kite/editor-support/studio/armature/KTMovementData.h"
#include "kite/editor-support/studio/armature/KTSpriteDisplayData.h"

#include <string>

namespace kite::bench {

/// Key frames of the "walk" movement.
constexpr int kWalkerFrames = 30;
/// The part of the bunny texture every skin shows.
inline const KTRect kWalkerPartRect(8, 8, 16, 16);

/// The bunny texture, its "part.png" frame and the armature data `name`: a
/// tree of `bones` bones (each below bone (i - 1) / 2), each with the part
/// as its skin and a looping "walk" track of three key frames that move and
/// turn it. The caller releases the texture.
inline KTTexture2D* defineWalker(const char* name, int bones)
{
    using namespace kite::extension;
    KTTexture2D* texture = newBunnyTexture();
    KTSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(KTSpriteFrame::createWithTexture(texture, kWalkerPartRect),
                                                                 "part.png");
    auto* armature = new KTArmatureData();
    armature->name = name;
    armature->version = 0.5f;
    auto* animation = new KTAnimationData();
    animation->name = name;
    auto* walk = new KTMovementData();
    walk->name = "walk";
    walk->duration = kWalkerFrames;
    walk->durationTween = kWalkerFrames;
    walk->loop = true;
    for (int b = 0; b < bones; ++b) {
        auto* bone = new KTBoneData();
        bone->name = "bone" + std::to_string(b);
        bone->parentName = b > 0 ? "bone" + std::to_string((b - 1) / 2) : "";
        bone->x = b > 0 ? 6.0f : 0.0f;
        bone->y = float(b % 3) * 2;
        bone->zOrder = b;
        auto* display = new KTSpriteDisplayData();
        display->displayName = "part.png";
        bone->addDisplayData(display);
        display->release();
        armature->addBoneData(bone);
        bone->release();

        auto* track = new KTMovementBoneData();
        track->name = bone->name;
        track->duration = kWalkerFrames;
        const float turns[] = {0, 0.4f, 0};
        const int at[] = {0, kWalkerFrames / 2, kWalkerFrames - 1};
        for (int k = 0; k < 3; ++k) {
            auto* frame = new KTFrameData();
            frame->frameIndex = at[k];
            frame->skewX = turns[k] * (b % 2 ? 1 : -1);
            frame->skewY = -frame->skewX;
            frame->x = float(k);
            track->addFrameData(frame);
            frame->release();
        }
        walk->addMovementBoneData(track);
        track->release();
    }
    animation->addMovement(walk);
    walk->release();
    KTArmatureDataManager* manager = KTArmatureDataManager::sharedArmatureDataManager();
    manager->addArmatureData(name, armature);
    manager->addAnimationData(name, animation);
    armature->release();
    animation->release();
    return texture;
}

} // namespace kite::bench
