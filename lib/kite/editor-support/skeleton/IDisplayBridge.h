#pragma once
// What a slot does with its current display: visibility, placement in the
// armature's display tree, transform, colour and blend mode. The engine's
// implementation is KTDBDisplayBridge.

#include <string>

namespace skeleton {

class DBTransform;
class Matrix;
class Object;

class IDisplayBridge
{
public:
    virtual ~IDisplayBridge() = default;

    virtual bool getVisible() = 0;
    virtual void setVisible(bool visible) = 0;
    /// The current display object (not owned), or null.
    virtual Object* getDisplay() = 0;
    /// Makes display the current one; it takes the old display's place.
    virtual void setDisplay(Object* display) = 0;
    virtual void dispose() = 0;
    /// Places the display: matrix in the armature's space (y downwards),
    /// transform for scales and skews (radians).
    virtual void updateTransform(const Matrix& matrix, const DBTransform& transform) = 0;
    /// Offsets in 0-255 units, multipliers as fractions.
    virtual void updateColor(float aOffset, float rOffset, float gOffset, float bOffset, float aMultiplier,
                             float rMultiplier, float gMultiplier, float bMultiplier) = 0;
    virtual void updateBlendMode(const std::string& blendMode) = 0;
    /// Adds the display to container at z index (-1: below every display
    /// added that way before).
    virtual void addDisplay(Object* container, int index) = 0;
    virtual void removeDisplay() = 0;
};

} // namespace skeleton
