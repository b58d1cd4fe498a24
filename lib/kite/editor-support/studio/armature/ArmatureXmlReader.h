#pragma once
// Reads an armature file in XML form into a context. XML keeps y downwards,
// angles in degrees and key frames in the parent bone's space; the reader
// converts all three. An animation whose armature is not in the same file
// and cannot be looked up on this thread is left for finishAnimation.

#include <cstddef>

namespace tinyxml2 {
class XMLElement;
}

namespace kite::extension {

class KTAnimationData;
class KTArmatureData;
struct DataReadContext;

class ArmatureXmlReader
{
public:
    /// Content without a root element stores nothing (with a log line).
    static void read(const char* xml, size_t length, DataReadContext& context);
    /// Builds the animation of an "animation" element against armature
    /// (null: no parent frames). Owned by the caller.
    static KTAnimationData* finishAnimation(const tinyxml2::XMLElement& element, KTArmatureData* armature,
                                            const DataReadContext& context);
};

} // namespace kite::extension
