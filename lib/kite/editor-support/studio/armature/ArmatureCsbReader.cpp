/*
 * Turns the bytes of a binary armature document into armature, animation and texture data objects
 * and hands them to a DataReadContext. The loader parses the bytes first, then CsbWalk descends
 * the node tree, one method per kind of object, each passing child nodes on to the next method.
 * The content scale and the data version are written to the context during the walk and steer how
 * later nodes are read, so the order of members in the document matters. Sprite sheets are added
 * in a second pass over the root.
 */
#include "kite/editor-support/studio/armature/ArmatureCsbReader.h"

#include "kite/core/objects/KTGeometry.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/editor-support/studio/CsbLoader.h"
#include "kite/editor-support/studio/armature/ArmatureTrack.h"
#include "kite/editor-support/studio/armature/DataReadContext.h"
#include "kite/editor-support/studio/armature/KTAnimationData.h"
#include "kite/editor-support/studio/armature/KTArmatureData.h"
#include "kite/editor-support/studio/armature/KTArmatureDisplayData.h"
#include "kite/editor-support/studio/armature/KTBoneData.h"
#include "kite/editor-support/studio/armature/KTContourData.h"
#include "kite/editor-support/studio/armature/KTFrameData.h"
#include "kite/editor-support/studio/armature/KTMovementBoneData.h"
#include "kite/editor-support/studio/armature/KTMovementData.h"
#include "kite/editor-support/studio/armature/KTParticleDisplayData.h"
#include "kite/editor-support/studio/armature/KTSpriteDisplayData.h"
#include "kite/editor-support/studio/armature/KTTextureData.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace kite::extension {
namespace {

using Node = stExpCsbNode;

/// Positions of the members read by position.
enum ArmatureMember { kArmatureVersion = 1, kArmatureName = 2, kArmatureBones = 3 };
enum DisplayMember { kDisplayName = 0, kDisplayType = 1, kDisplaySkins = 2 };

/// atoi without its undefined overflow: saturated at the int range.
int toInt(const char* text)
{
    // Text without a leading number gives 0. "3000000000" gives 2147483647, whether long has 32
    // bits (strtol saturates) or 64 (the next line does).
    const long value = std::strtol(text, nullptr, 10);
    return value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

float toFloat(const char* text)
{
    // atof gives 0 for text that is no number, so a malformed value reads as 0 rather than
    // failing.
    return static_cast<float>(std::atof(text));
}

bool toBool(const char* text)
{
    // Only the exact text "1" is true; "true", "01" and "1.0" are all false.
    return std::strcmp(text, "1") == 0;
}

/// A member name, compared in place (no copy per member).
struct Key {
    // Borrowed from the node's name; a Key neither copies nor frees it.
    const char* text;
    bool operator==(const char* other) const { return std::strcmp(text, other) == 0; }
    bool operator!=(const char* other) const { return !(*this == other); }
};

// One walk over one loaded document. It keeps only references to the loader and the context, so
// both must outlive it. The methods that make an object return it with the reference from new
// still held, and the caller passes it on.
class CsbWalk
{
public:
    CsbWalk(const CsbLoader& loader, DataReadContext& context) : m_loader(loader), m_context(context) {}

    void document(const Node& root)
    {
        // Clears a scale left in the context by an earlier document, for documents that have no
        // "content_scale" of their own.
        m_context.contentScale = 1;
        // Members are handled in file order, so "content_scale" affects only what comes after it:
        // with a value of 0.5, an x of 20 read later becomes 10, while one read earlier stays 20.
        // Objects made here go to the context without a release, unlike the nested ones below.
        for (const Node& member : members(root)) {
            const Key key = name(member);
            if (key == "content_scale")
                m_context.contentScale = toFloat(value(member));
            else if (key == "armature_data")
                for (const Node& item : elements(member))
                    m_context.add(DataReadContext::Kind::Armature, armature(item));
            else if (key == "animation_data")
                for (const Node& item : elements(member))
                    m_context.add(DataReadContext::Kind::Animation, animation(item));
            else if (key == "texture_data")
                for (const Node& item : elements(member))
                    m_context.add(DataReadContext::Kind::Texture, texture(item));
        }
        if (!m_context.autoLoadSpriteFile)
            return;
        // A pass of its own, so that the sheets are added after all the data objects, wherever
        // "config_file_path" stands among the root's members.
        for (const Node& member : members(root))
            if (name(member) == "config_file_path")
                for (const Node& entry : elements(member))
                    m_context.addSpriteSheet(value(entry));
    }

private:
    /// The children of a node as a range (empty for a value).
    struct Members {
        // Points into the loader's child array and owns nothing; null when count is 0, which makes
        // begin equal end.
        const Node* first;
        int count;
        const Node* begin() const { return first; }
        const Node* end() const { return first + count; }
    };

    Members members(const Node& node) const
    {
        // The child array is asked for only when there are children.
        const int count = node.GetChildNum();
        return count > 0 ? Members{node.GetChildArray(&m_loader), count} : Members{nullptr, 0};
    }
    /// The elements of an array (none for anything else).
    Members elements(const Node& node) const
    {
        // An object or a plain value where an array is expected gives an empty range, so the loops
        // over elements simply do nothing.
        return node.GetType(&m_loader) == rapidjson::kArrayType ? members(node) : Members{nullptr, 0};
    }
    /// Child index of node, or null when it has no such child.
    const Node* at(const Node& node, int index) const
    {
        // Checked only against the upper end: index must not be negative.
        return index < node.GetChildNum() ? node.GetChildArray(&m_loader) + index : nullptr;
    }
    Key name(const Node& node) const { return {node.GetName(&m_loader)}; }
    const char* value(const Node& node) const { return node.GetValue(&m_loader); }

    // Reads its members by position, not by name, so the version is known before any bone is read.
    KTArmatureData* armature(const Node& json)
    {
        auto* armature = new KTArmatureData();
        armature->init();
        if (const Node* version = at(json, kArmatureVersion))
            armature->version = toFloat(value(*version));
        // Must come before the bones, since node() chooses the colour format by it. It also stays
        // set after this armature: animation data later in the document is read by the version of
        // the last armature before it.
        m_context.dataVersion = armature->version;
        if (const Node* armatureName = at(json, kArmatureName))
            armature->name = value(*armatureName);
        if (const Node* bones = at(json, kArmatureBones))
            for (const Node& item : elements(*bones)) {
                KTBoneData* bone = this->bone(item);
                armature->addBoneData(bone);
                // Gives up the reference from new, which leaves the bone to the armature. The
                // other nested objects are handed over in the same way.
                bone->release();
            }
        return armature;
    }

    // Fills the fields that bones and frames share. Only x and y are multiplied by the content
    // scale; order, skew and scale are taken as they stand. A key that is missing leaves the field
    // at its initial value.
    void node(const Node& json, KTBaseData& node)
    {
        for (const Node& member : members(json)) {
            const Key key = name(member);
            const char* text = value(member);
            if (key == "x")
                node.x = toFloat(text) * m_context.contentScale;
            else if (key == "y")
                node.y = toFloat(text) * m_context.contentScale;
            else if (key == "z")
                node.zOrder = toInt(text);
            else if (key == "kX")
                node.skewX = toFloat(text);
            else if (key == "kY")
                node.skewY = toFloat(text);
            else if (key == "cX")
                node.scaleX = toFloat(text);
            else if (key == "cY")
                node.scaleY = toFloat(text);
            else if (key == "color" && m_context.dataVersion >= kVersionColourObject)
                colour(member, node);
        }
        // Before kVersionColourObject the colour is found by position: child 0 counts as the
        // colour when it has children of its own, whatever its name. If child 0 is a plain value,
        // the node has no colour.
        if (m_context.dataVersion < kVersionColourObject) {
            const Node* first = at(json, 0);
            if (first != nullptr && first->GetChildNum() > 0)
                colour(*first, node);
        }
    }

    /// Sets hasColor; an object of exactly four members gives a, r, g, b.
    void colour(const Node& json, KTBaseData& node)
    {
        // Set before the shape is checked, so a colour of another shape still marks the node as
        // coloured and leaves its channels as they were.
        node.hasColor = true;
        if (json.GetType(&m_loader) != rapidjson::kObjectType || json.GetChildNum() != 4)
            return;
        // Matched by position, not by member name: values 255, 10, 20, 30 give a = 255, r = 10, g
        // = 20, b = 30.
        int* channels[] = {&node.a, &node.r, &node.g, &node.b};
        for (int i = 0; i < 4; ++i)
            *channels[i] = toInt(value(*at(json, i)));
    }

    // Goes over the members twice: node() takes the shared keys, then the loop below takes the
    // bone's own. A display entry for which display() returns null is left out of the bone.
    KTBoneData* bone(const Node& json)
    {
        auto* bone = new KTBoneData();
        bone->init();
        node(json, *bone);
        for (const Node& member : members(json)) {
            const Key key = name(member);
            if (key == "name")
                bone->name = value(member);
            else if (key == "parent")
                bone->parentName = value(member);
            else if (key == "display_data")
                for (const Node& item : elements(member))
                    if (KTDisplayData* display = this->display(item)) {
                        bone->addDisplayData(display);
                        display->release();
                    }
        }
        return bone;
    }

    /// Null when member 1 is not the display type.
    KTDisplayData* display(const Node& json)
    {
        const Node* typeNode = at(json, kDisplayType);
        if (typeNode == nullptr || name(*typeNode) != "displayType")
            return nullptr;
        const int type = toInt(value(*typeNode));
        // Needs no null check: child 1 was found above, so child 0 exists too.
        const char* displayName = value(*at(json, kDisplayName));
        KTDisplayData* display = nullptr;
        if (type == KT_DISPLAY_SPRITE) {
            auto* sprite = new KTSpriteDisplayData();
            sprite->displayName = displayName;
            // Only the first skin is read, and the count check ensures that it exists. Without
            // one, the sprite keeps its initial skin.
            const Node* skins = at(json, kDisplaySkins);
            if (skins != nullptr && elements(*skins).count > 0)
                skin(*at(*skins, 0), sprite->skin);
            display = sprite;
        } else if (type == KT_DISPLAY_ARMATURE) {
            display = new KTArmatureDisplayData();
            display->displayName = displayName;
        } else if (type == KT_DISPLAY_PARTICLE) {
            // A particle's name comes from its "plist" member, prefixed with the base folder; the
            // name at position 0 is not used.
            display = new KTParticleDisplayData();
            for (const Node& member : members(json))
                if (name(member) == "plist")
                    display->displayName = m_context.baseFolder + value(member);
        } else {
            // An unknown type still yields an object, though without a name, so the entry stays
            // among the bone's displays instead of being dropped.
            display = new KTSpriteDisplayData();
        }
        // Stores the file's number as it is, even when the branch above did not recognise it.
        display->displayType = type;
        return display;
    }

    // Reads fewer keys than node(): position, scale and skew, without order or colour. Here too
    // the content scale applies to x and y only.
    void skin(const Node& json, KTBaseData& skin)
    {
        for (const Node& member : members(json)) {
            const Key key = name(member);
            const float number = toFloat(value(member));
            if (key == "x")
                skin.x = number * m_context.contentScale;
            else if (key == "y")
                skin.y = number * m_context.contentScale;
            else if (key == "cX")
                skin.scaleX = number;
            else if (key == "cY")
                skin.scaleY = number;
            else if (key == "kX")
                skin.skewX = number;
            else if (key == "kY")
                skin.skewY = number;
        }
    }

    KTAnimationData* animation(const Node& json)
    {
        auto* animation = new KTAnimationData();
        for (const Node& member : members(json)) {
            const Key key = name(member);
            if (key == "name")
                animation->name = value(member);
            else if (key == "mov_data")
                for (const Node& item : elements(member)) {
                    KTMovementData* movement = this->movement(item);
                    animation->addMovement(movement);
                    movement->release();
                }
        }
        return animation;
    }

    KTMovementData* movement(const Node& json)
    {
        auto* movement = new KTMovementData();
        // Set before the members are read, so that a movement without "sc" keeps a scale of 1.
        movement->scale = 1;
        for (const Node& member : members(json)) {
            const Key key = name(member);
            const char* text = value(member);
            if (key == "name")
                movement->name = text;
            else if (key == "lp")
                movement->loop = toBool(text);
            else if (key == "drTW")
                movement->durationTween = toInt(text);
            else if (key == "to")
                movement->durationTo = toInt(text);
            else if (key == "dr")
                movement->duration = toInt(text);
            else if (key == "sc")
                movement->scale = toFloat(text);
            else if (key == "twE")
                movement->tweenEasing = toInt(text);
            else if (key == "mov_bone_data")
                for (const Node& item : elements(member)) {
                    KTMovementBoneData* track = this->track(item);
                    movement->addMovementBoneData(track);
                    track->release();
                }
        }
        return movement;
    }

    // Makes the track of one bone within a movement. How frames are appended and the track is
    // completed depends on the data version, so both steps are left to ArmatureTrack.
    KTMovementBoneData* track(const Node& json)
    {
        auto* track = new KTMovementBoneData();
        track->init();
        for (const Node& member : members(json)) {
            const Key key = name(member);
            if (key == "name")
                track->name = value(member);
            else if (key == "dl")
                track->delay = toFloat(value(member));
            else if (key == "frame_data")
                for (const Node& item : elements(member)) {
                    KTFrameData* frame = this->frame(item);
                    // Frames are appended in file order, each fully read beforehand, so its
                    // duration or index is already set.
                    ArmatureTrack::appendByVersion(*track, frame, m_context.dataVersion);
                    frame->release();
                }
        }
        // Comes after the loop, when all frames are in, and runs even for a track without frames.
        ArmatureTrack::finishByVersion(*track, m_context.dataVersion);
        return track;
    }

    KTFrameData* frame(const Node& json)
    {
        auto* frame = new KTFrameData();
        // Takes the shared keys first, position and colour included; the loop below adds what only
        // a frame has.
        node(json, *frame);
        // Decides which timing key counts: before kVersionFrameIndex a frame gives its duration in
        // "dr", from that version on its index in "fi". The key of the other format is ignored,
        // even when it is present.
        const bool timedByDuration = m_context.dataVersion < kVersionFrameIndex;
        for (const Node& member : members(json)) {
            const Key key = name(member);
            const char* text = value(member);
            if (key == "twE")
                frame->tweenEasing = toInt(text);
            else if (key == "dI")
                frame->displayIndex = toInt(text);
            else if (key == "bd_src")
                frame->blendFunc.src = static_cast<unsigned int>(toInt(text));
            else if (key == "bd_dst")
                frame->blendFunc.dst = static_cast<unsigned int>(toInt(text));
            else if (key == "tweenFrame")
                frame->tweenFrame = toBool(text);
            else if (key == "evt")
                frame->event = text;
            else if (key == "dr" && timedByDuration)
                frame->duration = toInt(text);
            else if (key == "fi" && !timedByDuration)
                frame->frameIndex = toInt(text);
            else if (key == "twEP" && elements(member).count > 0) {
                // Gathers the values into one contiguous block, as setEasingParams takes a pointer
                // and a count. An empty array or a value of another type does not get this far, so
                // the count is at least 1.
                std::vector<float> params;
                for (const Node& element : elements(member))
                    params.push_back(toFloat(value(element)));
                frame->setEasingParams(params.data(), static_cast<int>(params.size()));
            }
        }
        return frame;
    }

    // Width, height and pivot are taken as written, without the content scale.
    KTTextureData* texture(const Node& json)
    {
        auto* texture = new KTTextureData();
        texture->init();
        for (const Node& member : members(json)) {
            const Key key = name(member);
            const char* text = value(member);
            if (key == "name")
                texture->name = text;
            else if (key == "width")
                texture->width = toFloat(text);
            else if (key == "height")
                texture->height = toFloat(text);
            else if (key == "pX")
                texture->pivotX = toFloat(text);
            else if (key == "pY")
                texture->pivotY = toFloat(text);
            else if (key == "contour_data")
                for (const Node& item : elements(member)) {
                    KTContourData* contour = this->contour(item);
                    texture->addContourData(contour);
                    contour->release();
                }
        }
        return texture;
    }

    KTContourData* contour(const Node& json)
    {
        auto* contour = new KTContourData();
        contour->init();
        // Looks for the first "vertex" member and stops there; a second one would be ignored.
        // Without one, the contour gets no vertices.
        for (const Node& member : members(json)) {
            if (name(member) != "vertex")
                continue;
            const Members vertices = elements(member);
            // Goes from the last vertex to the first: three vertices in the file are added in the
            // order 2, 1, 0.
            for (int i = vertices.count - 1; i >= 0; --i) {
                const Node& vertex = vertices.first[i];
                // Coordinates are found by position, x at 0 and y at 1, and a missing one counts
                // as 0. Unlike the positions of bones and frames, they are not multiplied by the
                // content scale.
                const Node* x = at(vertex, 0);
                const Node* y = at(vertex, 1);
                contour->addVertex(KTPoint(x != nullptr ? toFloat(value(*x)) : 0, y != nullptr ? toFloat(value(*y)) : 0));
            }
            break;
        }
        return contour;
    }

    const CsbLoader& m_loader;
    DataReadContext& m_context;
};

} // namespace

void ArmatureCsbReader::read(const unsigned char* bytes, size_t size, DataReadContext& context)
{
    // Lives until the walk below has finished, as the walk reads names and values through it.
    CsbLoader loader;
    // The root is asked for only once the bytes have been read successfully. On either failure the
    // context is left untouched and the caller gets no result value, only the log line.
    if (!loader.ReadCsbBinBuff(bytes, size) || loader.GetRootNode()->GetType(&loader) != rapidjson::kObjectType) {
        KTLog("armature: %s is no binary armature document; nothing read", context.filePath.c_str());
        return;
    }
    CsbWalk(loader, context).document(*loader.GetRootNode());
}

} // namespace kite::extension
