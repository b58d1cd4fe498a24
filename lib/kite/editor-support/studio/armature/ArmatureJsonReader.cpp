/*
 * Parses JSON text with rapidjson and walks the tree from the top: armatures, animations, textures
 * and, on request, the list of sprite sheets. One walk object shares the context with its caller
 * and both writes to it and reads from it: the content scale and the data version found early
 * decide how later positions, colours and frames are read, so the order of the sections matters.
 * Child objects are built whole, added to their parent and then released, while finished top-level
 * objects go to the context.
 */
#include "kite/editor-support/studio/armature/ArmatureJsonReader.h"

#include "kite/core/objects/KTGeometry.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/editor-support/studio/DictionaryHelper.h"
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

#include <rapidjson/document.h>

#include <vector>

namespace kite::extension {
namespace {

using Json = rapidjson::Value;

// Lives for one document. The builder methods return an object that still holds the reference from
// new: inside the walk the caller releases it after adding it to a parent, while document passes
// it on to the context.
class JsonWalk
{
public:
    explicit JsonWalk(DataReadContext& context) : m_context(context), m_json(*DictionaryHelper::shareHelper()) {}

    // Runs the sections in an order the later ones rely on. Bone and frame positions are
    // multiplied by contentScale, and the frames of the animations are read by the dataVersion
    // that armature sets. A file without armatures leaves dataVersion as the context already held
    // it.
    void document(const Json& root)
    {
        m_context.contentScale = m_json.getFloatValue_json(root, "content_scale", 1.0f);
        forEach(root, "armature_data", [&](const Json& item) { m_context.add(DataReadContext::Kind::Armature, armature(item)); });
        forEach(root, "animation_data", [&](const Json& item) { m_context.add(DataReadContext::Kind::Animation, animation(item)); });
        forEach(root, "texture_data", [&](const Json& item) { m_context.add(DataReadContext::Kind::Texture, texture(item)); });
        // Sprite sheets are added only when the context asks for them; the data above is stored
        // either way.
        if (!m_context.autoLoadSpriteFile)
            return;
        const int count = arrayCount(root, "config_file_path");
        for (int i = 0; i < count; ++i) {
            const char* entry = m_json.getStringValueFromArray_json(root, "config_file_path", i);
            // An entry that yields no text ends the list, so entries behind it are not added
            // either.
            if (entry == nullptr)
                break;
            m_context.addSpriteSheet(entry);
        }
    }

private:
    /// Elements of the array member key; 0 for anything else.
    int arrayCount(const Json& owner, const char* key)
    {
        const Json& list = m_json.getSubDictionary_json(owner, key);
        return list.IsArray() ? static_cast<int>(list.Size()) : 0;
    }

    // Visits the elements in file order. A count of 0 means visit is not called, so optional lists
    // need no check by the caller.
    template <typename Visit> void forEach(const Json& owner, const char* key, Visit visit)
    {
        const int count = arrayCount(owner, key);
        for (int i = 0; i < count; ++i)
            visit(m_json.getDictionaryFromArray_json(owner, key, i));
    }

    // Without a text under key the target stays as it was, so the object's own default stands.
    void name(const Json& owner, const char* key, std::string& target)
    {
        if (const char* text = m_json.getStringValue_json(owner, key))
            target = text;
    }

    KTArmatureData* armature(const Json& json)
    {
        auto* armature = new KTArmatureData();
        armature->init();
        name(json, "name", armature->name);
        // A file without a version counts as 0.1, which is below every format change: frames are
        // timed by duration, rotations are unwrapped and a closing frame is added.
        armature->version = m_json.getFloatValue_json(json, "version", 0.1f);
        // Must be set before the bones are read, because node chooses the place of the colour by
        // it. It also stays in force for the animations that follow.
        m_context.dataVersion = armature->version;
        forEach(json, "bone_data", [&](const Json& item) {
            KTBoneData* bone = this->bone(item);
            armature->addBoneData(bone);
            bone->release();
        });
        return armature;
    }

    // Fills the part that bones and frames share. Only x and y take the content scale: with a
    // scale of 2 an x of 10 is stored as 20, while scales and skews stay as read. An absent scale
    // is 1, so the node keeps its size.
    void node(const Json& json, KTBaseData& node)
    {
        node.x = m_json.getFloatValue_json(json, "x") * m_context.contentScale;
        node.y = m_json.getFloatValue_json(json, "y") * m_context.contentScale;
        node.zOrder = m_json.getIntValue_json(json, "z");
        node.skewX = m_json.getFloatValue_json(json, "kX");
        node.skewY = m_json.getFloatValue_json(json, "kY");
        node.scaleX = m_json.getFloatValue_json(json, "cX", 1.0f);
        node.scaleY = m_json.getFloatValue_json(json, "cY", 1.0f);
        // From version 1.1 the colour is looked up by its key, below that by index 0. A node for
        // which nothing is found gets no call to colour, so its channels and hasColor keep their
        // defaults.
        if (m_context.dataVersion >= kVersionColourObject) {
            if (m_json.checkObjectExist_json(json, "color"))
                colour(m_json.getSubDictionary_json(json, "color"), node);
        } else if (m_json.checkObjectExist_json(json, 0)) {
            colour(m_json.getSubDictionary_json(json, 0), node);
        }
    }

    // An absent channel is 255. The flag hasColor is what tells a colour read from the file from
    // the default one, even when the four values are the same.
    void colour(const Json& json, KTBaseData& node)
    {
        node.a = m_json.getIntValue_json(json, "a", 255);
        node.r = m_json.getIntValue_json(json, "r", 255);
        node.g = m_json.getIntValue_json(json, "g", 255);
        node.b = m_json.getIntValue_json(json, "b", 255);
        node.hasColor = true;
    }

    KTBoneData* bone(const Json& json)
    {
        auto* bone = new KTBoneData();
        bone->init();
        node(json, *bone);
        name(json, "name", bone->name);
        name(json, "parent", bone->parentName);
        // The release gives up only the reference from new, so it has to come after the display
        // has been added to the bone.
        forEach(json, "display_data", [&](const Json& item) {
            KTDisplayData* display = this->display(item);
            bone->addDisplayData(display);
            display->release();
        });
        return bone;
    }

    KTDisplayData* display(const Json& json)
    {
        // An object without a type is taken as a sprite.
        const int type = m_json.getIntValue_json(json, "displayType", KT_DISPLAY_SPRITE);
        KTDisplayData* display = nullptr;
        if (type == KT_DISPLAY_SPRITE) {
            auto* sprite = new KTSpriteDisplayData();
            name(json, "name", sprite->displayName);
            // Both the member and its first element are checked before the element is read. Only
            // element 0 is used; further skins are passed over, and without one the sprite keeps
            // its default skin.
            if (m_json.checkObjectExist_json(json, "skin_data") &&
                m_json.checkObjectExist_json(m_json.getSubDictionary_json(json, "skin_data"), 0))
                skin(m_json.getDictionaryFromArray_json(json, "skin_data", 0), sprite->skin);
            display = sprite;
        } else if (type == KT_DISPLAY_ARMATURE) {
            display = new KTArmatureDisplayData();
            name(json, "name", display->displayName);
        } else if (type == KT_DISPLAY_PARTICLE) {
            display = new KTParticleDisplayData();
            // The particle file is named relative to the armature file, so the base folder goes in
            // front: "fx/" and "fire.plist" give "fx/fire.plist". Without a plist the name stays
            // at its default.
            if (const char* plist = m_json.getStringValue_json(json, "plist"))
                display->displayName = m_context.baseFolder + plist;
        } else {
            // An unknown type still yields an object, so the displays behind it keep their index.
            // Its name is not read.
            display = new KTSpriteDisplayData();
        }
        // Stored for each branch alike, so an unknown number is kept too, although the object is
        // then sprite data.
        display->displayType = type;
        return display;
    }

    // Kept apart from node because a skin takes neither a z order nor a colour here. Its position
    // is scaled by the same content scale as the bones, so the two stay in proportion.
    void skin(const Json& json, KTBaseData& skin)
    {
        skin.x = m_json.getFloatValue_json(json, "x") * m_context.contentScale;
        skin.y = m_json.getFloatValue_json(json, "y") * m_context.contentScale;
        skin.scaleX = m_json.getFloatValue_json(json, "cX", 1.0f);
        skin.scaleY = m_json.getFloatValue_json(json, "cY", 1.0f);
        skin.skewX = m_json.getFloatValue_json(json, "kX");
        skin.skewY = m_json.getFloatValue_json(json, "kY");
    }

    KTAnimationData* animation(const Json& json)
    {
        auto* animation = new KTAnimationData();
        name(json, "name", animation->name);
        forEach(json, "mov_data", [&](const Json& item) {
            KTMovementData* movement = this->movement(item);
            animation->addMovement(movement);
            movement->release();
        });
        return animation;
    }

    // A movement without "lp" loops, and one without "sc" has scale 1. Durations are stored as
    // read; the frame timing is worked out for each track on its own.
    KTMovementData* movement(const Json& json)
    {
        auto* movement = new KTMovementData();
        movement->loop = m_json.getBooleanValue_json(json, "lp", true);
        movement->durationTween = m_json.getIntValue_json(json, "drTW");
        movement->durationTo = m_json.getIntValue_json(json, "to");
        movement->duration = m_json.getIntValue_json(json, "dr");
        movement->scale = m_json.getFloatValue_json(json, "sc", 1.0f);
        movement->tweenEasing = m_json.getIntValue_json(json, "twE");
        name(json, "name", movement->name);
        forEach(json, "mov_bone_data", [&](const Json& item) {
            KTMovementBoneData* track = this->track(item);
            movement->addMovementBoneData(track);
            track->release();
        });
        return movement;
    }

    // Builds one bone's key frames. Each frame is appended by the data version, which either keeps
    // its own index or derives it from the durations before it.
    KTMovementBoneData* track(const Json& json)
    {
        auto* track = new KTMovementBoneData();
        track->init();
        track->delay = m_json.getFloatValue_json(json, "dl");
        name(json, "name", track->name);
        forEach(json, "frame_data", [&](const Json& item) {
            KTFrameData* frame = this->frame(item);
            ArmatureTrack::appendByVersion(*track, frame, m_context.dataVersion);
            frame->release();
        });
        // Has to wait until the last frame is in: unwrapping starts from the last frame, and the
        // closing frame is a copy of it. At version 0.2, durations 5 and 10 from a track duration
        // of 0 give frames at 0 and 5 and a closing frame at 15.
        ArmatureTrack::finishByVersion(*track, m_context.dataVersion);
        return track;
    }

    KTFrameData* frame(const Json& json)
    {
        auto* frame = new KTFrameData();
        node(json, *frame);
        frame->tweenEasing = m_json.getIntValue_json(json, "twE");
        frame->displayIndex = m_json.getIntValue_json(json, "dI");
        // The defaults 1 and 771 are GL_ONE and GL_ONE_MINUS_SRC_ALPHA, the pair the XML form also
        // falls back to.
        frame->blendFunc.src = static_cast<unsigned int>(m_json.getIntValue_json(json, "bd_src", 1));
        frame->blendFunc.dst = static_cast<unsigned int>(m_json.getIntValue_json(json, "bd_dst", 771));
        frame->tweenFrame = m_json.getBooleanValue_json(json, "tweenFrame", true);
        name(json, "evt", frame->event);
        // The same limit as in appendByVersion, and the two must agree: below it the index is
        // derived from this duration, from it on the index read here is used unchanged.
        if (m_context.dataVersion < kVersionFrameIndex)
            frame->duration = m_json.getIntValue_json(json, "dr", 1);
        else
            frame->frameIndex = m_json.getIntValue_json(json, "fi");
        const int count = arrayCount(json, "twEP");
        // Without parameters setEasingParams is not called, and the frame keeps the state it was
        // made with.
        if (count > 0) {
            std::vector<float> params(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i)
                params[static_cast<size_t>(i)] = m_json.getFloatValueFromArray_json(json, "twEP", i);
            frame->setEasingParams(params.data(), count);
        }
        return frame;
    }

    KTTextureData* texture(const Json& json)
    {
        auto* texture = new KTTextureData();
        texture->init();
        name(json, "name", texture->name);
        // Sizes and pivots are taken as they are; unlike positions they are not multiplied by the
        // content scale.
        texture->width = m_json.getFloatValue_json(json, "width");
        texture->height = m_json.getFloatValue_json(json, "height");
        texture->pivotX = m_json.getFloatValue_json(json, "pX");
        texture->pivotY = m_json.getFloatValue_json(json, "pY");
        forEach(json, "contour_data", [&](const Json& item) {
            auto* contour = new KTContourData();
            contour->init();
            // Vertices are added from last to first, which reverses the outline's order: A, B, C
            // in the file become C, B, A in the contour. An empty list starts at -1 and adds
            // nothing.
            for (int i = arrayCount(item, "vertex") - 1; i >= 0; --i) {
                const Json& vertex = m_json.getDictionaryFromArray_json(item, "vertex", i);
                contour->addVertex(KTPoint(m_json.getFloatValue_json(vertex, "x"), m_json.getFloatValue_json(vertex, "y")));
            }
            texture->addContourData(contour);
            contour->release();
        });
        return texture;
    }

    // Both input and output: contentScale and dataVersion are written during the walk and read
    // again further on.
    DataReadContext& m_context;
    DictionaryHelper& m_json;
};

} // namespace

void ArmatureJsonReader::read(const char* json, size_t length, DataReadContext& context)
{
    rapidjson::Document document;
    // The iterative parser keeps its state on the heap instead of recursing, so deeply nested text
    // does not use up the call stack.
    document.Parse<rapidjson::kParseIterativeFlag>(json, length);
    // A root that is valid JSON but an array or a plain value is refused too, since the walk finds
    // its sections by member name.
    if (document.HasParseError() || !document.IsObject()) {
        KTLog("armature: %s is no JSON object; nothing read", context.filePath.c_str());
        return;
    }
    JsonWalk(context).document(document);
}

} // namespace kite::extension
