/*
 * Turns XML elements into the skeleton data model, roughly one method per kind of element.
 * parseSkeletonData checks the root and reads the armatures; each armature reads its bones, then
 * its skins with their slots and displays, and last its animations with their timelines and
 * frames. The skeleton is handed down to the displays, which enter their names in its pivot table,
 * and the frame rate is handed down to whatever has a duration. The local helpers settle missing,
 * unreadable and out-of-range attributes, so the methods store the results without further checks.
 * Texture atlases take a separate path.
 */
#include "kite/editor-support/skeleton/SkeletonXmlParser.h"

#include "kite/editor-support/skeleton/AnimationData.h"
#include "kite/editor-support/skeleton/ArmatureData.h"
#include "kite/editor-support/skeleton/BoneData.h"
#include "kite/editor-support/skeleton/ColorTransform.h"
#include "kite/editor-support/skeleton/ConstValues.h"
#include "kite/editor-support/skeleton/DataTransformer.h"
#include "kite/editor-support/skeleton/DisplayData.h"
#include "kite/editor-support/skeleton/SkeletonData.h"
#include "kite/editor-support/skeleton/SkinData.h"
#include "kite/editor-support/skeleton/SlotData.h"
#include "kite/editor-support/skeleton/TextureAtlasData.h"
#include "kite/editor-support/skeleton/TransformFrame.h"
#include "kite/editor-support/skeleton/TransformTimeline.h"

#include "kite/core/objects/KTSaturate.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <stdexcept>

namespace skeleton {
namespace {

using tinyxml2::XMLElement;
using kite::ktSaturate;

const char* attribute(const XMLElement* element, const std::string& name)
{
    return element->Attribute(name.c_str());
}

/// A text attribute as written; empty when absent.
std::string readText(const XMLElement* element, const std::string& name)
{
    const char* value = attribute(element, name);
    return value != nullptr ? std::string(value) : std::string();
}

/// An integer attribute as "%d" reads it (leading digits; "12.7" is 12),
/// saturated at the int32 range; absent or unreadable: fallback.
int32_t readInteger(const XMLElement* element, const std::string& name, int32_t fallback = 0)
{
    const char* value = attribute(element, name);
    if (value == nullptr)
        return fallback;
    char* end = nullptr;
    // strtoll itself stops at the long long limits on overflow. Large values may round when turned
    // into a double, but those lie far outside int32 and saturate either way.
    const long long read = std::strtoll(value, &end, 10);
    if (end == value)
        return 0;
    return ktSaturate<int32_t>(static_cast<double>(read));
}

/// A real attribute narrowed to float and saturated at its range; absent,
/// unreadable or NaN: 0.
float readReal(const XMLElement* element, const std::string& name)
{
    const char* value = attribute(element, name);
    if (value == nullptr)
        return 0;
    char* end = nullptr;
    const double read = std::strtod(value, &end);
    if (end == value || std::isnan(read))
        return 0;
    // strtod gives infinity for "inf" or for a number such as 1e999, and the two range checks turn
    // that into the largest float of the same sign. They must come before the cast, since
    // narrowing a double outside float's range is undefined.
    if (read > FLT_MAX)
        return FLT_MAX;
    if (read < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(read);
}

/// "NaN" means no tween; anything else is a real.
float readTweenEasing(const XMLElement* element)
{
    const char* value = attribute(element, ConstValues::A_TWEEN_EASING);
    // The text has to be tested here because readReal turns a NaN into 0, and 0 is an easing value
    // of its own. The match is exact: "nan" in lower case goes on to readReal and becomes 0.
    if (value != nullptr && std::string(value) == "NaN")
        return std::numeric_limits<float>::quiet_NaN();
    return readReal(element, ConstValues::A_TWEEN_EASING);
}

// An absent or empty attribute is false, and so are exactly "0", "false" and "no". Other text
// counts as true, and the comparison is case-sensitive.
bool readFlag(const XMLElement* element, const std::string& name)
{
    const std::string value = readText(element, name);
    return !value.empty() && value != "0" && value != "false" && value != "no";
}

/// The direct children of element named name, in document order.
template <typename Visit>
void forEachChild(const XMLElement* element, const std::string& name, Visit visit)
{
    for (const XMLElement* child = element->FirstChildElement(name.c_str()); child != nullptr;
         child = child->NextSiblingElement(name.c_str()))
        visit(child);
}

/// Reads the "frame" children with readFrame; positions run on from 0 and
/// the last frame lasts to the end of the timeline.
template <typename ReadFrame>
void parseTimeline(const XMLElement* element, Timeline& timeline, ReadFrame readFrame)
{
    // timeline.duration must be set before the call, because the last frame is stretched from it.
    // With a duration of 1 s and two frames of 0.25 s, the positions are 0 and 0.25, and the last
    // frame's duration becomes 1 - 0.25 = 0.75 s.
    float position = 0;
    forEachChild(element, ConstValues::FRAME, [&](const XMLElement* child) {
        Frame* frame = readFrame(child);
        timeline.frames.push_back(frame);
        frame->position = position;
        position += frame->duration;
    });
    // A timeline without frames is left empty; back() on an empty vector would be undefined.
    if (!timeline.frames.empty()) {
        Frame* last = timeline.frames.back();
        last->duration = timeline.duration - last->position;
    }
}

} // namespace

SkeletonData* SkeletonXmlParser::parseSkeletonData(const XMLElement* root)
{
    if (readText(root, ConstValues::A_VERSION) != ConstValues::DATA_VERSION)
        throw std::invalid_argument("Nonsupport version!");
    // A missing frame rate reads as 0 and is refused by the same test. Durations are later divided
    // by this value, and it is cast to unsigned, so it has to be positive from here on.
    const int32_t frameRate = readInteger(root, ConstValues::A_FRAME_RATE);
    if (frameRate <= 0)
        throw std::invalid_argument("Invalid frame rate!");

    // Held by a unique_ptr while the children are read, so that an exception part way through
    // frees the skeleton and the armatures already added to it. The other methods that read nested
    // children do the same.
    auto skeleton = std::make_unique<SkeletonData>();
    skeleton->name = readText(root, ConstValues::A_NAME);
    forEachChild(root, ConstValues::ARMATURE, [&](const XMLElement* child) {
        skeleton->armatures.push_back(parseArmatureData(child, *skeleton, static_cast<unsigned>(frameRate)));
    });
    return skeleton.release();
}

// Builds one armature in a fixed order: bones and skins, then the two passes over the bones, then
// the animations.
ArmatureData* SkeletonXmlParser::parseArmatureData(const XMLElement* element, SkeletonData& skeleton,
                                                   unsigned frameRate)
{
    auto armature = std::make_unique<ArmatureData>();
    armature->name = readText(element, ConstValues::A_NAME);
    forEachChild(element, ConstValues::BONE,
                 [&](const XMLElement* child) { armature->bones.push_back(parseBoneData(child)); });
    forEachChild(element, ConstValues::SKIN,
                 [&](const XMLElement* child) { armature->skins.push_back(parseSkinData(child, skeleton)); });
    // Runs only after the last bone is read, because a bone names its parent by text and the
    // parent may come later in the document.
    DataTransformer::makeBonesParentRelative(*armature);
    armature->sortBoneDataList();
    // Comes last because each animation is adjusted against this armature, whose bones must
    // already be parent-relative and sorted by then.
    forEachChild(element, ConstValues::ANIMATION, [&](const XMLElement* child) {
        armature->animations.push_back(parseAnimationData(child, *armature, frameRate));
    });
    return armature.release();
}

BoneData* SkeletonXmlParser::parseBoneData(const XMLElement* element)
{
    auto bone = new BoneData();
    bone->name = readText(element, ConstValues::A_NAME);
    bone->parent = readText(element, ConstValues::A_PARENT);
    bone->length = readReal(element, ConstValues::A_LENGTH);
    // The one integer read here with a fallback other than 0: a bone without the attribute gets
    // mode 1.
    bone->scaleMode = readInteger(element, ConstValues::A_SCALE_MODE, 1);
    bone->fixedRotation = readFlag(element, ConstValues::A_FIXED_ROTATION);
    if (const XMLElement* transform = element->FirstChildElement(ConstValues::TRANSFORM.c_str()))
        parseTransform(transform, bone->global, nullptr);
    // Both transforms start out equal. A bone without a transform element copies the defaults of
    // its global one. The parent-relative pass runs later, from parseArmatureData, when the
    // parents are known.
    bone->transform = bone->global;
    return bone;
}

SkinData* SkeletonXmlParser::parseSkinData(const XMLElement* element, SkeletonData& skeleton)
{
    auto skin = std::make_unique<SkinData>();
    skin->name = readText(element, ConstValues::A_NAME);
    forEachChild(element, ConstValues::SLOT,
                 [&](const XMLElement* child) { skin->slots.push_back(parseSlotData(child, skeleton)); });
    return skin.release();
}

SlotData* SkeletonXmlParser::parseSlotData(const XMLElement* element, SkeletonData& skeleton)
{
    auto slot = std::make_unique<SlotData>();
    slot->name = readText(element, ConstValues::A_NAME);
    slot->parent = readText(element, ConstValues::A_PARENT);
    slot->zOrder = readReal(element, ConstValues::A_Z_ORDER);
    // Assigned only when the attribute exists, so that a slot without one keeps SlotData's
    // default; readText would replace it with an empty string.
    if (const char* blendMode = attribute(element, ConstValues::A_BLENDMODE))
        slot->blendMode = blendMode;
    forEachChild(element, ConstValues::DISPLAY,
                 [&](const XMLElement* child) { slot->displays.push_back(parseDisplayData(child, skeleton)); });
    return slot.release();
}

DisplayData* SkeletonXmlParser::parseDisplayData(const XMLElement* element, SkeletonData& skeleton)
{
    auto display = new DisplayData();
    display->name = readText(element, ConstValues::A_NAME);
    display->type = readText(element, ConstValues::A_TYPE);
    // Enters the display's name in the skeleton-wide table at 0, 0; a name that occurs again
    // resets the same entry. The pivot read from the transform element below is stored in the
    // display itself.
    skeleton.pivots[display->name] = Point();
    display->pivot = Point();
    if (const XMLElement* transform = element->FirstChildElement(ConstValues::TRANSFORM.c_str()))
        parseTransform(transform, display->transform, &display->pivot);
    return display;
}

AnimationData* SkeletonXmlParser::parseAnimationData(const XMLElement* element, const ArmatureData& armature,
                                                     unsigned frameRate)
{
    auto animation = std::make_unique<AnimationData>();
    animation->name = readText(element, ConstValues::A_NAME);
    animation->frameRate = frameRate;
    animation->loop = readInteger(element, ConstValues::A_LOOP);
    animation->setFadeInTime(readReal(element, ConstValues::A_FADE_IN_TIME));
    // Frames to seconds: a duration of 30 at 24 frames per second becomes 1.25. It must be set
    // before the timelines are read, as the animation's own frames and each transform timeline are
    // fitted to it.
    animation->duration = readReal(element, ConstValues::A_DURATION) / static_cast<float>(frameRate);
    animation->scale = readReal(element, ConstValues::A_SCALE);
    animation->tweenEasing = readTweenEasing(element);

    // The animation is itself a timeline: its direct frame children become its main frames, while
    // the timeline children below are stored under their names.
    parseTimeline(element, *animation, [&](const XMLElement* child) { return parseMainFrame(child, frameRate); });
    forEachChild(element, ConstValues::TIMELINE, [&](const XMLElement* child) {
        animation->addTimeline(parseTransformTimeline(child, animation->duration, frameRate),
                               readText(child, ConstValues::A_NAME));
    });
    // Both passes take the whole animation, so they run once its last timeline has been added.
    DataTransformer::addHideTimelines(*animation, armature);
    DataTransformer::makeTimelinesRelative(*animation, armature);
    return animation.release();
}

TransformTimeline* SkeletonXmlParser::parseTransformTimeline(const XMLElement* element, float duration,
                                                             unsigned frameRate)
{
    auto timeline = std::make_unique<TransformTimeline>();
    // Takes the animation's length rather than one of its own, and takes it before parseTimeline,
    // which stretches the last frame to it.
    timeline->duration = duration;
    parseTimeline(element, *timeline,
                  [&](const XMLElement* child) { return parseTransformFrame(child, frameRate); });
    timeline->scale = readReal(element, ConstValues::A_SCALE);
    timeline->offset = readReal(element, ConstValues::A_OFFSET);
    return timeline.release();
}

Frame* SkeletonXmlParser::parseMainFrame(const XMLElement* element, unsigned frameRate)
{
    auto frame = new Frame();
    parseFrame(element, *frame, frameRate);
    return frame;
}

TransformFrame* SkeletonXmlParser::parseTransformFrame(const XMLElement* element, unsigned frameRate)
{
    auto frame = std::make_unique<TransformFrame>();
    parseFrame(element, *frame, frameRate);
    // Only the value 1 hides the frame. A missing attribute reads as 0 and leaves it visible, as
    // does any other number.
    frame->visible = readInteger(element, ConstValues::A_HIDE) != 1;
    frame->tweenEasing = readTweenEasing(element);
    // These two are read as reals before they are saturated to int32, so "1e2" gives 100, where
    // readInteger would stop at the letter and give 1.
    frame->tweenRotate = ktSaturate<int32_t>(readReal(element, ConstValues::A_TWEEN_ROTATE));
    frame->displayIndex = ktSaturate<int32_t>(readReal(element, ConstValues::A_DISPLAY_INDEX));
    frame->zOrder = readReal(element, ConstValues::A_Z_ORDER);
    if (const XMLElement* transform = element->FirstChildElement(ConstValues::TRANSFORM.c_str()))
        parseTransform(transform, frame->global, &frame->pivot);
    // Starts as a copy of the global transform, or of its defaults when there is no transform
    // element. makeTimelinesRelative runs later, once the whole animation is read.
    frame->transform = frame->global;
    // A color transform is allocated only for a frame that has the element.
    if (const XMLElement* color = element->FirstChildElement(ConstValues::COLOR_TRANSFORM.c_str())) {
        auto* transform = new ColorTransform();
        frame->colorTransform = transform;
        transform->alphaOffset = readReal(color, ConstValues::A_ALPHA_OFFSET);
        transform->redOffset = readReal(color, ConstValues::A_RED_OFFSET);
        transform->greenOffset = readReal(color, ConstValues::A_GREEN_OFFSET);
        transform->blueOffset = readReal(color, ConstValues::A_BLUE_OFFSET);
        // Multipliers are written as percentages, so 50 becomes 0.5. The offsets above are stored
        // as written, without scaling.
        transform->alphaMultiplier = readReal(color, ConstValues::A_ALPHA_MULTIPLIER) * 0.01f;
        transform->redMultiplier = readReal(color, ConstValues::A_RED_MULTIPLIER) * 0.01f;
        transform->greenMultiplier = readReal(color, ConstValues::A_GREEN_MULTIPLIER) * 0.01f;
        transform->blueMultiplier = readReal(color, ConstValues::A_BLUE_MULTIPLIER) * 0.01f;
    }
    return frame.release();
}

// Reads the fields that main frames and transform frames share. The three names are assigned only
// when their attribute exists, so a missing one leaves the frame's default, while an empty
// attribute overwrites it.
void SkeletonXmlParser::parseFrame(const XMLElement* element, Frame& frame, unsigned frameRate)
{
    frame.duration = readReal(element, ConstValues::A_DURATION) / static_cast<float>(frameRate);
    if (const char* action = attribute(element, ConstValues::A_ACTION))
        frame.action = action;
    if (const char* event = attribute(element, ConstValues::A_EVENT))
        frame.event = event;
    if (const char* sound = attribute(element, ConstValues::A_SOUND))
        frame.sound = sound;
}

// Writes every field of the transform, with 0 where an attribute is missing. Defaults therefore
// survive only when the caller finds no transform element and does not call this at all.
void SkeletonXmlParser::parseTransform(const XMLElement* element, DBTransform& transform, Point* pivot)
{
    transform.x = readReal(element, ConstValues::A_X);
    transform.y = readReal(element, ConstValues::A_Y);
    transform.skewX = readReal(element, ConstValues::A_SKEW_X) * ConstValues::ANGLE_TO_RADIAN;
    transform.skewY = readReal(element, ConstValues::A_SKEW_Y) * ConstValues::ANGLE_TO_RADIAN;
    transform.scaleX = readReal(element, ConstValues::A_SCALE_X);
    transform.scaleY = readReal(element, ConstValues::A_SCALE_Y);
    // Bones pass null because they take no pivot; displays and transform frames pass their own.
    if (pivot != nullptr) {
        pivot->x = readReal(element, ConstValues::A_PIVOT_X);
        pivot->y = readReal(element, ConstValues::A_PIVOT_Y);
    }
}

TextureAtlasData* SkeletonXmlParser::parseTextureAtlasData(const XMLElement* root, float scale)
{
    auto atlas = std::make_unique<TextureAtlasData>();
    atlas->name = readText(root, ConstValues::A_NAME);
    atlas->imagePath = readText(root, ConstValues::A_IMAGE_PATH);
    // Divides in float and saturates back to int32: 100 at scale 2 gives 50, and at scale 0.5
    // gives 200. A float holds integers exactly up to 16777216; larger coordinates may round.
    const auto scaled = [scale](int32_t value) { return ktSaturate<int32_t>(static_cast<float>(value) / scale); };
    forEachChild(root, ConstValues::SUB_TEXTURE, [&](const XMLElement* child) {
        // operator[] creates the region on first use. A repeated name reuses the entry, and since
        // all four fields are assigned, the last one in the document wins.
        Rectangle& region = atlas->regions[readText(child, ConstValues::A_NAME)];
        region.x = scaled(readInteger(child, ConstValues::A_X));
        region.y = scaled(readInteger(child, ConstValues::A_Y));
        region.width = scaled(readInteger(child, ConstValues::A_WIDTH));
        region.height = scaled(readInteger(child, ConstValues::A_HEIGHT));
    });
    return atlas.release();
}

} // namespace skeleton
