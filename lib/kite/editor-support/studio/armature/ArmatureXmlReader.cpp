/*
 * Parses XML text with tinyxml2 and builds armatures, animations and texture frames, converting
 * angles to radians and flipping the y axis on the way. The root's version comes first, because it
 * decides which attribute names hold positions. An animation needs the armature of the same name
 * to find each bone's parent, so armatures are read before animations. If that armature is not
 * found off the main thread, the element is queued and the document is kept alive in the context,
 * for finishAnimation to complete later.
 */
#include "kite/editor-support/studio/armature/ArmatureXmlReader.h"

#include "kite/core/objects/KTGeometry.h"
#include "kite/core/objects/KTSaturate.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/editor-support/studio/armature/ArmatureTrack.h"
#include "kite/editor-support/studio/armature/DataReadContext.h"
#include "kite/editor-support/studio/armature/KTAnimationData.h"
#include "kite/editor-support/studio/armature/KTArmatureData.h"
#include "kite/editor-support/studio/armature/KTArmatureDataManager.h"
#include "kite/editor-support/studio/armature/KTArmatureDisplayData.h"
#include "kite/editor-support/studio/armature/KTBoneData.h"
#include "kite/editor-support/studio/armature/KTContourData.h"
#include "kite/editor-support/studio/armature/KTFrameData.h"
#include "kite/editor-support/studio/armature/KTMovementBoneData.h"
#include "kite/editor-support/studio/armature/KTMovementData.h"
#include "kite/editor-support/studio/armature/KTSpriteDisplayData.h"
#include "kite/editor-support/studio/armature/KTTextureData.h"
#include "kite/editor-support/studio/armature/KTTransformHelp.h"

#include <tinyxml2.h>

#include <cstring>
#include <vector>

namespace kite::extension {
namespace {

using tinyxml2::XMLElement;

/// Degrees to radians, as XML angles are converted.
constexpr float kDegrees = 0.017453292f;
/// From this tool version positions and pivots are read from the "kite_" keys.
constexpr float kVersionKitePositions = 2.0f;

/// The children of element named name, in document order.
template <typename Visit> void forEachChild(const XMLElement& element, const char* name, Visit visit)
{
    // Only direct children are visited, so a nested element of the same name does not turn up in
    // the outer list.
    for (const XMLElement* child = element.FirstChildElement(name); child != nullptr;
         child = child->NextSiblingElement(name))
        visit(*child);
}

// An absent attribute leaves target alone, so the object's own default stands.
void text(const XMLElement& element, const char* name, std::string& target)
{
    if (const char* value = element.Attribute(name))
        target = value;
}

bool is(const char* name, const char* expected)
{
    return std::strcmp(name, expected) == 0;
}

/// "NaN" is 0; otherwise the int, where 2 becomes 3; text that is no int
/// keeps target.
void easing(const tinyxml2::XMLAttribute& attribute, int& target)
{
    // Tested before the number is parsed, because this text is no int and would otherwise leave
    // the old value in place.
    if (is(attribute.Value(), "NaN")) {
        target = 0;
        return;
    }
    attribute.QueryIntValue(&target);
    if (target == 2)
        target = 3;
}

/// The "twE" attribute of element, when it has one.
void easing(const XMLElement& element, int& target)
{
    if (const tinyxml2::XMLAttribute* attribute = element.FindAttribute("twE"))
        easing(*attribute, target);
}

// Turns the mode number of a frame into a pair of GL factors. Any number not listed gets the
// default pair, which is also what JSON frames without factors get.
ktBlendFunc blendMode(int mode)
{
    switch (mode) {
    case 3: return {774, 771}; // GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA
    case 5: return {1, 769};   // GL_ONE, GL_ONE_MINUS_SRC_COLOR
    case 8: return {770, 1};   // GL_SRC_ALPHA, GL_ONE
    default: return {1, 771};  // GL_ONE, GL_ONE_MINUS_SRC_ALPHA
    }
}

// Holds nothing but the choice of attribute names, so its methods are const and a second walk over
// the same document, made from the same context, reads it in the same way.
class XmlWalk
{
public:
    // The tool version is looked at only here. It has to be in the context before the walk is
    // made; a later change has no effect on this walk.
    explicit XmlWalk(const DataReadContext& context)
        : m_kitePositions(context.toolVersion >= kVersionKitePositions)
    {
    }

    // Bones get their name, parent and z order here; no position or colour is read for them. The
    // parent name matters again later, when parentTrack looks for the frames to set a track
    // against.
    KTArmatureData* armature(const XMLElement& element) const
    {
        auto* armature = new KTArmatureData();
        armature->init();
        text(element, "name", armature->name);
        forEachChild(element, "b", [&](const XMLElement& boneElement) {
            auto* bone = new KTBoneData();
            bone->init();
            text(boneElement, "name", bone->name);
            text(boneElement, "parent", bone->parentName);
            boneElement.QueryIntAttribute("z", &bone->zOrder);
            forEachChild(boneElement, "d", [&](const XMLElement& displayElement) {
                KTDisplayData* display = nullptr;
                // Any number other than 0 makes an armature display; an absent attribute counts as
                // 0 and makes a sprite.
                if (displayElement.IntAttribute("isArmature", 0) != 0)
                    display = new KTArmatureDisplayData();
                else
                    display = new KTSpriteDisplayData();
                text(displayElement, "name", display->displayName);
                bone->addDisplayData(display);
                display->release();
            });
            armature->addBoneData(bone);
            bone->release();
        });
        return armature;
    }

    // A null armature is accepted: the tracks are then built without a parent, and their frames
    // keep the pose the file gives.
    KTAnimationData* animation(const XMLElement& element, KTArmatureData* armature) const
    {
        auto* animation = new KTAnimationData();
        text(element, "name", animation->name);
        forEachChild(element, "mov", [&](const XMLElement& movementElement) {
            KTMovementData* movement = this->movement(movementElement, armature);
            animation->addMovement(movement);
            movement->release();
        });
        return animation;
    }

    KTTextureData* texture(const XMLElement& element) const
    {
        auto* texture = new KTTextureData();
        texture->init();
        text(element, "name", texture->name);
        float pivotX = 0;
        float pivotY = 0;
        float width = 0;
        float height = 0;
        // The file gives the pivot in the frame's own units, so it is read into locals first and
        // divided by the size afterwards.
        element.QueryFloatAttribute(m_kitePositions ? "kite_pX" : "pX", &pivotX);
        element.QueryFloatAttribute(m_kitePositions ? "kite_pY" : "pY", &pivotY);
        element.QueryFloatAttribute("width", &width);
        element.QueryFloatAttribute("height", &height);
        // A frame without extent keeps the centre on that axis.
        if (width != 0)
            texture->pivotX = pivotX / width;
        // The file counts y from the top, the engine from the bottom: with a height of 80 a pivot
        // of 20 becomes (80 - 20) / 80 = 0.75.
        if (height != 0)
            texture->pivotY = (height - pivotY) / height;
        forEachChild(element, "con", [&](const XMLElement& contourElement) {
            auto* contour = new KTContourData();
            contour->init();
            forEachChild(contourElement, "con_vt", [&](const XMLElement& vertex) {
                // Vertices keep the document's order here, and only y changes its sign. A missing
                // coordinate is 0.
                contour->addVertex(KTPoint(vertex.FloatAttribute("x", 0), -vertex.FloatAttribute("y", 0)));
            });
            texture->addContourData(contour);
            contour->release();
        });
        return texture;
    }

private:
    KTMovementData* movement(const XMLElement& element, KTArmatureData* armature) const
    {
        auto* movement = new KTMovementData();
        text(element, "name", movement->name);
        element.QueryIntAttribute("dr", &movement->duration);
        element.QueryIntAttribute("to", &movement->durationTo);
        element.QueryIntAttribute("drTW", &movement->durationTween);
        int loop = 0;
        // Read as a number and stored only on success, so a missing or unreadable "lp" keeps the
        // movement's default.
        if (element.QueryIntAttribute("lp", &loop) == tinyxml2::XML_SUCCESS)
            movement->loop = loop != 0;
        easing(element, movement->tweenEasing);

        forEachChild(element, "b", [&](const XMLElement& trackElement) {
            const char* boneName = trackElement.Attribute("name");
            if (boneName == nullptr)
                boneName = "";
            // The first track of a bone wins; a repeated one is dropped before any of its frames
            // are read. parentTrack also takes the first match, so both agree on which element
            // stands for a bone.
            if (movement->getMovementBoneData(boneName) != nullptr)
                return;
            KTMovementBoneData* track = this->track(trackElement, parentTrack(element, armature, boneName));
            movement->addMovementBoneData(track);
            track->release();
        });
        return movement;
    }

    /// The first "b" of the movement that tracks the bone's parent, or null.
    static const XMLElement* parentTrack(const XMLElement& movement, KTArmatureData* armature, const char* boneName)
    {
        // There is no parent track when the armature is unknown, when it has no such bone, or when
        // the bone is a root. The null result makes track skip the parent step.
        KTBoneData* bone = armature != nullptr ? armature->getBoneData(boneName) : nullptr;
        if (bone == nullptr || bone->parentName.empty())
            return nullptr;
        for (const XMLElement* track = movement.FirstChildElement("b"); track != nullptr;
             track = track->NextSiblingElement("b"))
            if (const char* name = track->Attribute("name"); name != nullptr && bone->parentName == name)
                return track;
        return nullptr;
    }

    // Walks the bone's frames and the parent's frames side by side, like two clocks. Each frame is
    // set against the parent frame that is running when it starts, and then appended by duration.
    KTMovementBoneData* track(const XMLElement& element, const XMLElement* parent) const
    {
        auto* track = new KTMovementBoneData();
        track->init();
        text(element, "name", track->name);
        element.QueryFloatAttribute("sc", &track->scale);
        float delay = 0;
        // A positive delay is stored less 1, so 0.25 becomes -0.75 and 1 becomes 0. Zero and
        // negative values stay as they are.
        if (element.QueryFloatAttribute("dl", &delay) == tinyxml2::XML_SUCCESS)
            track->delay = delay > 0 ? delay - 1 : delay;

        // Gathered once per track, so the search below can go on from where the previous frame
        // left it instead of starting over.
        std::vector<const XMLElement*> parentFrames;
        if (parent != nullptr)
            forEachChild(*parent, "f", [&](const XMLElement& frame) { parentFrames.push_back(&frame); });
        size_t next = 0;
        const XMLElement* parentFrame = nullptr;
        int parentStart = 0;
        int parentLength = 0;
        forEachChild(element, "f", [&](const XMLElement& frameElement) {
            // Appending the frame below moves the track's duration on, so this is the sum of the
            // durations of the frames before it.
            const int start = ktSaturate<int>(track->duration);
            // The parent frame whose span holds this frame's start.
            while (next < parentFrames.size() &&
                   (parentFrame == nullptr || start < parentStart || start >= parentStart + parentLength)) {
                parentFrame = parentFrames[next++];
                // Adds the length of the frame just left, so it must come before the next line
                // overwrites that length. The sum is made in double, where two ints cannot
                // overflow, and is then brought back into the range of int.
                parentStart = ktSaturate<int>(static_cast<double>(parentStart) + parentLength);
                parentFrame->QueryIntAttribute("dr", &parentLength);
            }
            KTFrameData* frame = this->frame(frameElement);
            if (parentFrame != nullptr) {
                // The parent's pose is read again from its element rather than from its finished
                // track, where unwrapping may have changed the skews.
                KTBaseData parentPose;
                pose(*parentFrame, parentPose);
                KTTransformHelp::transformFromParent(*frame, parentPose);
            }
            // Comes after the parent step, which needs the start the frame had before the duration
            // grew.
            ArmatureTrack::appendTimed(*track, frame);
            frame->release();
        });
        // Both steps run for each file, with no test of a version: XML frames carry durations
        // rather than indices, so the track's end has to be marked by a closing frame.
        ArmatureTrack::unwrapRotations(*track);
        ArmatureTrack::appendClosingFrame(*track);
        return track;
    }

    /// Position and skews of a frame element, converted to the engine's axes.
    void pose(const XMLElement& element, KTBaseData& node) const
    {
        // Values that need a change of sign or unit go through this local and are stored only when
        // they parse, so a missing attribute leaves the node's default.
        float value = 0;
        element.QueryFloatAttribute(m_kitePositions ? "kite_x" : "x", &node.x);
        if (element.QueryFloatAttribute(m_kitePositions ? "kite_y" : "y", &value) == tinyxml2::XML_SUCCESS)
            node.y = -value;
        // Degrees become radians, and kY also changes its sign along with the y axis: 90 gives
        // about 1.571 for skewX and -1.571 for skewY. The method frame converts in the same way,
        // and the two must stay alike because the poses are combined.
        if (element.QueryFloatAttribute("kX", &value) == tinyxml2::XML_SUCCESS)
            node.skewX = value * kDegrees;
        if (element.QueryFloatAttribute("kY", &value) == tinyxml2::XML_SUCCESS)
            node.skewY = value * -kDegrees;
    }

    /// One pass over the attributes: frames are most of a file.
    KTFrameData* frame(const XMLElement& element) const
    {
        auto* frame = new KTFrameData();
        // Chosen once ahead of the loop. In a file that uses the "kite_" names, a plain "x" or "y"
        // matches no branch and is passed over.
        const char* const xName = m_kitePositions ? "kite_x" : "x";
        const char* const yName = m_kitePositions ? "kite_y" : "y";
        for (const tinyxml2::XMLAttribute* attribute = element.FirstAttribute(); attribute != nullptr;
             attribute = attribute->Next()) {
            const char* name = attribute->Name();
            // Fresh for each attribute. Where the parse is part of the condition, a value that
            // does not parse falls through the remaining names, matches none, and the field keeps
            // its default.
            float number = 0;
            int mode = 0;
            if (is(name, "mov"))
                frame->movement = attribute->Value();
            else if (is(name, "evt"))
                frame->event = attribute->Value();
            else if (is(name, "sd"))
                frame->sound = attribute->Value();
            else if (is(name, "sdE"))
                frame->soundEffect = attribute->Value();
            else if (is(name, "tweenFrame"))
                attribute->QueryBoolValue(&frame->tweenFrame);
            else if (is(name, xName))
                attribute->QueryFloatValue(&frame->x);
            else if (is(name, yName) && attribute->QueryFloatValue(&number) == tinyxml2::XML_SUCCESS)
                frame->y = -number;
            else if (is(name, "cX"))
                attribute->QueryFloatValue(&frame->scaleX);
            else if (is(name, "cY"))
                attribute->QueryFloatValue(&frame->scaleY);
            else if (is(name, "kX") && attribute->QueryFloatValue(&number) == tinyxml2::XML_SUCCESS)
                frame->skewX = number * kDegrees;
            else if (is(name, "kY") && attribute->QueryFloatValue(&number) == tinyxml2::XML_SUCCESS)
                frame->skewY = number * -kDegrees;
            else if (is(name, "dr"))
                attribute->QueryIntValue(&frame->duration);
            else if (is(name, "dI"))
                attribute->QueryIntValue(&frame->displayIndex);
            else if (is(name, "z"))
                attribute->QueryIntValue(&frame->zOrder);
            else if (is(name, "twR"))
                attribute->QueryFloatValue(&frame->tweenRotate);
            else if (is(name, "bd") && attribute->QueryIntValue(&mode) == tinyxml2::XML_SUCCESS)
                frame->blendFunc = blendMode(mode);
            else if (is(name, "twE"))
                easing(*attribute, frame->tweenEasing);
        }
        // The colour is a child element, not an attribute, so the loop above does not see it.
        // Without it hasColor stays as the frame was made.
        if (const XMLElement* colour = element.FirstChildElement("colorTransform"))
            colourTransform(*colour, *frame);
        return frame;
    }

    static void colourTransform(const XMLElement& element, KTBaseData& node)
    {
        const char* offsets[] = {"a", "r", "g", "b"};
        const char* multipliers[] = {"aM", "rM", "gM", "bM"};
        int* channels[] = {&node.a, &node.r, &node.g, &node.b};
        for (int i = 0; i < 4; ++i) {
            // The multiplier is a percentage: 2.55 scales 0 to 100 onto 0 to 255, and the offset
            // is added to that. An absent multiplier counts as 0 and an absent offset as 100, so a
            // channel with neither becomes 0 * 2.55 + 100 = 100.
            const double channel = element.IntAttribute(multipliers[i], 0) * 2.55 + element.IntAttribute(offsets[i], 100);
            *channels[i] = ktSaturate<int>(channel);
        }
        node.hasColor = true;
    }

    /// Positions and pivots come from the "kite_" attributes.
    const bool m_kitePositions;
};

} // namespace

void ArmatureXmlReader::read(const char* xml, size_t length, DataReadContext& context)
{
    // On the heap, so that ownership can move to the context at the end without moving the
    // elements that queued items point to.
    auto document = std::make_unique<tinyxml2::XMLDocument>();
    document->Parse(xml, length);
    const XMLElement* root = document->RootElement();
    if (document->Error() || root == nullptr) {
        KTLog("armature: %s is no XML document; nothing read", context.filePath.c_str());
        return;
    }
    // Must precede the walk, which takes its attribute names from this version. A root without the
    // attribute leaves the context's value in force.
    root->QueryFloatAttribute("version", &context.toolVersion);
    const XmlWalk walk(context);
    bool keepDocument = false;

    // Comes before the animations, which ask the context for an armature by name and may mean one
    // from this same file.
    if (const XMLElement* armatures = root->FirstChildElement("armatures"))
        forEachChild(*armatures, "armature", [&](const XMLElement& element) {
            context.add(DataReadContext::Kind::Armature, walk.armature(element));
        });
    if (const XMLElement* animations = root->FirstChildElement("animations"))
        forEachChild(*animations, "animation", [&](const XMLElement& element) {
            const char* name = element.Attribute("name");
            // An animation belongs to the armature that has the same name.
            const std::string armatureName = name != nullptr ? name : "";
            KTArmatureData* armature = context.armatureNamed(armatureName);
            // The shared manager is asked only on the main thread. Elsewhere the animation is
            // queued with its element in place of a finished object, and the document has to
            // outlive this call.
            if (armature == nullptr && !context.onMainThread) {
                context.items.push_back({DataReadContext::Kind::XmlAnimation, nullptr, &element});
                keepDocument = true;
                return;
            }
            // The armature may have come from a file loaded earlier. If the manager has none
            // either, the null goes on to the walk, which then leaves out the parent step.
            if (armature == nullptr)
                armature = KTArmatureDataManager::sharedArmatureDataManager()->getArmatureData(armatureName.c_str());
            context.add(DataReadContext::Kind::Animation, walk.animation(element, armature));
        });
    if (const XMLElement* atlas = root->FirstChildElement("TextureAtlas"))
        forEachChild(*atlas, "SubTexture", [&](const XMLElement& element) {
            context.add(DataReadContext::Kind::Texture, walk.texture(element));
        });
    // Handed over only when a queued item points into it; otherwise the tree is freed on return.
    if (keepDocument)
        context.xmlDocument = std::move(document);
}

KTAnimationData* ArmatureXmlReader::finishAnimation(const tinyxml2::XMLElement& element, KTArmatureData* armature,
                                                    const DataReadContext& context)
{
    // The new walk works out the attribute names again, so the context must still hold the tool
    // version that read stored. The element belongs to the kept document, which has to be alive
    // until this returns.
    return XmlWalk(context).animation(element, armature);
}

} // namespace kite::extension
