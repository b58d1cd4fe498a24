#pragma once
// The pose and colour of one bone, key frame or skin as an armature file
// gives it. Skews are in radians; the colour channels are plain ints because
// subtract() stores signed differences in them.

#include "kite/core/objects/KTObject.h"
#include "kite/core/objects/ktTypes.h"

namespace kite::extension {

class KTBaseData : public KTObject
{
public:
    KTBaseData() = default;

    /// Takes over the transform, tween rotation and colour of node.
    virtual void copy(const KTBaseData* node);
    /// Makes this node the change a tween adds to from to reach to. With
    /// limit, skews go the short way round (one correction of 2π at most);
    /// to's tweenRotate adds whole turns. zOrder and tweenRotate stay.
    virtual void subtract(KTBaseData* from, KTBaseData* to, bool limit);
    /// Takes the four bytes; hasColor is not touched.
    virtual void setColor(const ktColor4B& color);
    /// The channels cut to their low 8 bits.
    virtual ktColor4B getColor();

    /// Marks a record that lives inside its skin or bone: it goes with its
    /// holder, and a script's release or autorelease of it is refused.
    void setEmbedded() { m_bEmbedded = true; }
    bool isEmbedded() const { return m_bEmbedded; }

    float x = 0;
    float y = 0;
    int zOrder = 0;
    float skewX = 0;
    float skewY = 0;
    float scaleX = 1;
    float scaleY = 1;
    /// Whole turns added while tweening towards this pose.
    float tweenRotate = 0;
    bool hasColor = false;
    int a = 255;
    int r = 255;
    int g = 255;
    int b = 255;

private:
    bool m_bEmbedded = false;
};

} // namespace kite::extension
