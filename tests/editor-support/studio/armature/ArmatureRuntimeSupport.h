#pragma once
// Fixture of the armature runtime tests: armature, animation and texture
// data built in memory and stored in the data manager, and a 16 x 16 sprite
// sheet whose four 8 x 8 quadrants are the sprite frames "red.png",
// "green.png", "blue.png" and "white.png".

#include "support/GLTestContext.h"
#include "kite/core/sprite_nodes/KTSpriteFrame.h"
#include "kite/core/sprite_nodes/KTSpriteFrameCache.h"
#include "kite/editor-support/studio/armature/KTArmature.h"
#include "kite/editor-support/studio/armature/KTArmatureAnimation.h"
#include "kite/editor-support/studio/armature/KTArmatureDisplayData.h"
#include "kite/editor-support/studio/armature/KTBone.h"
#include "kite/editor-support/studio/armature/KTSpriteDisplayData.h"

#include "ArmatureTestSupport.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace kite::test {

inline constexpr RGBA kWhite{255, 255, 255, 255};

/// One key frame as the tests write it.
struct Key {
    int frameIndex = 0;
    float x = 0;
    float y = 0;
    int displayIndex = 0;
    std::string event = "";
    int tweenEasing = 0;
};

class ArmatureRuntimeTest : public ArmatureTest
{
protected:
    void SetUp() override
    {
        ArmatureTest::SetUp();
        if (HasFatalFailure())
            return;
        sheet = texture(makePixels(16, 16, [](int x, int y) {
            if (y < 8)
                return x < 8 ? kRed : kGreen;
            return x < 8 ? kBlue : kWhite;
        }));
        // Texture rectangles count rows from the top of the image.
        const struct {
            const char* name;
            float x, y;
        } quadrants[] = {{"red.png", 0, 0}, {"green.png", 8, 0}, {"blue.png", 0, 8}, {"white.png", 8, 8}};
        for (const auto& q : quadrants)
            KTSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
                KTSpriteFrame::createWithTexture(sheet, KTRect(q.x, q.y, 8, 8)), q.name);
    }

    /// New armature data of that name (and empty animation data), stored.
    extension::KTArmatureData* armatureData(const std::string& name, float version = 0.5f)
    {
        auto* data = new extension::KTArmatureData();
        data->name = name;
        data->version = version;
        manager()->addArmatureData(name.c_str(), data);
        data->release();
        auto* animation = new extension::KTAnimationData();
        animation->name = name;
        manager()->addAnimationData(name.c_str(), animation);
        animation->release();
        return data;
    }

    /// A bone at (x, y) showing the displays named (sprites; "@name" a
    /// nested armature), in order.
    static extension::KTBoneData* bone(extension::KTArmatureData* armature, const std::string& name, float x, float y,
                                       std::initializer_list<const char*> displays = {}, const std::string& parent = "",
                                       int zOrder = 0)
    {
        auto* data = new extension::KTBoneData();
        data->name = name;
        data->parentName = parent;
        data->x = x;
        data->y = y;
        data->zOrder = zOrder;
        for (const char* display : displays) {
            extension::KTDisplayData* displayData = nullptr;
            if (display[0] == '@') {
                displayData = new extension::KTArmatureDisplayData();
                displayData->displayName = display + 1;
            } else {
                displayData = new extension::KTSpriteDisplayData();
                displayData->displayName = display;
            }
            data->addDisplayData(displayData);
            displayData->release();
        }
        armature->addBoneData(data);
        data->release();
        return data;
    }

    /// A movement of the armature's animation data.
    extension::KTMovementData* movement(const std::string& armature, const std::string& name, int duration,
                                        int durationTo, int durationTween, bool loop, float scale = 1)
    {
        auto* movement = new extension::KTMovementData();
        movement->name = name;
        movement->duration = duration;
        movement->durationTo = durationTo;
        movement->durationTween = durationTween;
        movement->loop = loop;
        movement->scale = scale;
        manager()->getAnimationData(armature.c_str())->addMovement(movement);
        movement->release();
        return movement;
    }

    /// The bone's track in the movement, from the keys.
    static extension::KTMovementBoneData* track(extension::KTMovementData* movement, const std::string& bone,
                                                const std::vector<Key>& keys)
    {
        auto* track = new extension::KTMovementBoneData();
        track->name = bone;
        track->duration = static_cast<float>(movement->duration);
        for (const Key& key : keys) {
            auto* frame = new extension::KTFrameData();
            frame->frameIndex = key.frameIndex;
            frame->x = key.x;
            frame->y = key.y;
            frame->displayIndex = key.displayIndex;
            frame->event = key.event;
            frame->tweenEasing = key.tweenEasing;
            track->addFrameData(frame);
            frame->release();
        }
        movement->addMovementBoneData(track);
        track->release();
        return track;
    }

    /// Steps the armature n times by dt.
    static void step(extension::KTArmature* armature, int n, float dt = 1.0f / 30)
    {
        for (int i = 0; i < n; ++i)
            armature->update(dt);
    }

    KTTexture2D* sheet = nullptr;
};

} // namespace kite::test
