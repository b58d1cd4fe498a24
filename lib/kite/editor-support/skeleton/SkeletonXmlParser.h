#pragma once
// Reads skeleton and texture-atlas XML documents (data version "2.3") into
// the data model, converting degrees to radians, frames to seconds and
// percentages to fractions, and runs the data transforms on what it reads.
// Files are outside data: missing values take the format's defaults,
// numbers saturate at the range of their field, and a document this
// runtime cannot play (another version, a frame rate of 0 or less) is
// refused with std::invalid_argument before anything is built. Keeps no
// state between calls; main thread only (the data transforms' scratch values).

namespace tinyxml2 {
class XMLElement;
}

namespace skeleton {

class AnimationData;
class ArmatureData;
class BoneData;
class DisplayData;
class DBTransform;
class Frame;
class SkeletonData;
class SkinData;
class SlotData;
class TextureAtlasData;
class Timeline;
class TransformFrame;
class TransformTimeline;
struct Point;

class SkeletonXmlParser
{
public:
    /// A new skeleton owned by the caller. Throws std::invalid_argument
    /// "Nonsupport version!" when the root's version is not "2.3" (or
    /// absent), and "Invalid frame rate!" when the frame rate is not above 0.
    SkeletonData* parseSkeletonData(const tinyxml2::XMLElement* root);
    /// A new atlas owned by the caller; region values are divided by scale.
    TextureAtlasData* parseTextureAtlasData(const tinyxml2::XMLElement* root, float scale);

private:
    ArmatureData* parseArmatureData(const tinyxml2::XMLElement* element, SkeletonData& skeleton, unsigned frameRate);
    BoneData* parseBoneData(const tinyxml2::XMLElement* element);
    SkinData* parseSkinData(const tinyxml2::XMLElement* element, SkeletonData& skeleton);
    SlotData* parseSlotData(const tinyxml2::XMLElement* element, SkeletonData& skeleton);
    DisplayData* parseDisplayData(const tinyxml2::XMLElement* element, SkeletonData& skeleton);
    AnimationData* parseAnimationData(const tinyxml2::XMLElement* element, const ArmatureData& armature,
                                      unsigned frameRate);
    TransformTimeline* parseTransformTimeline(const tinyxml2::XMLElement* element, float duration,
                                              unsigned frameRate);
    Frame* parseMainFrame(const tinyxml2::XMLElement* element, unsigned frameRate);
    TransformFrame* parseTransformFrame(const tinyxml2::XMLElement* element, unsigned frameRate);
    void parseFrame(const tinyxml2::XMLElement* element, Frame& frame, unsigned frameRate);
    void parseTransform(const tinyxml2::XMLElement* element, DBTransform& transform, Point* pivot);
};

} // namespace skeleton
