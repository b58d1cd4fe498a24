#pragma once
// The engine's display bridge: applies a slot's display, transform and
// colour to the slot's current engine node (a KTDBNode's node). Display
// objects that are not KTDBNodes are kept but not drawn.

#include "kite/core/objects/SlabAllocator.h"
#include "kite/editor-support/skeleton/IDisplayBridge.h"

namespace skeleton {

class KTDBNode;

class KTDBDisplayBridge : public IDisplayBridge
{
public:
    // Every frame walks these by the thousand.
    KT_SLAB_ALLOCATED(KTDBDisplayBridge)

    /// Always true: visibility lives on the node.
    bool getVisible() override { return true; }
    void setVisible(bool visible) override;
    Object* getDisplay() override { return m_pDisplay; }
    /// The new display's node takes the old node's parent and z order.
    void setDisplay(Object* display) override;
    void dispose() override {}
    /// Position (tx, -ty): the runtime's y runs downwards, the engine's up.
    /// Skews become rotations in degrees.
    void updateTransform(const Matrix& matrix, const DBTransform& transform) override;
    /// Offsets are not applied; multipliers × 255 are clamped to 0-255.
    void updateColor(float aOffset, float rOffset, float gOffset, float bOffset, float aMultiplier, float rMultiplier,
                     float gMultiplier, float bMultiplier) override;
    void updateBlendMode(const std::string&) override {}
    /// Moves the node into container's node (a KTDBNode) at z index; -1
    /// takes the next value of a process-wide counter that starts at 0 and
    /// counts down, so later displays go below earlier ones.
    void addDisplay(Object* container, int index) override;
    /// Takes the node out of its parent (with cleanup).
    void removeDisplay() override;

private:
    /// Not owned.
    Object* m_pDisplay = nullptr;
    /// m_pDisplay as a node wrapper, or null.
    KTDBNode* m_pNodeDisplay = nullptr;
};

} // namespace skeleton
