/*
 * Passes a slot's state on to the engine node inside the current display's wrapper. setDisplay
 * caches the wrapper, and the other methods reach the node through it, doing nothing while there
 * is no wrapper or node. Swapping displays is built from removeDisplay and addDisplay, so the new
 * node lands where the old one was.
 */
#include "kite/editor-support/skeleton/KTDBDisplayBridge.h"

#include "kite/core/nodes/KTNode.h"
#include "kite/editor-support/skeleton/DBTransform.h"
#include "kite/editor-support/skeleton/KTDBNode.h"
#include "kite/editor-support/skeleton/Matrix.h"

#include <climits>
#include <cmath>

namespace skeleton {
namespace {

constexpr float kRadianToDegree = 57.29578f;

/// The next z index of displays added with index -1: 0, -1, -2...
int s_nextLowerZ = 0;

/// A multiplier (fraction) as a 0-255 channel; NaN gives 0.
GLubyte channelOf(float multiplier)
{
    // 0.5 gives 127.5, cut to 127. The range is checked before the cast, as converting an
    // out-of-range float to an integer is undefined; the negated test also catches NaN, which
    // `value <= 0` would let through.
    const float value = multiplier * 255;
    if (!(value > 0))
        return 0;
    return value >= 255 ? 255 : static_cast<GLubyte>(value);
}

} // namespace

void KTDBDisplayBridge::setVisible(bool visible)
{
    if (m_pNodeDisplay != nullptr && m_pNodeDisplay->getNode() != nullptr)
        m_pNodeDisplay->getNode()->setVisible(visible);
}

void KTDBDisplayBridge::setDisplay(Object* display)
{
    kite::KTNode* oldNode = m_pNodeDisplay != nullptr ? m_pNodeDisplay->getNode() : nullptr;
    kite::KTNode* oldParent = nullptr;
    int oldZ = 0;
    if (oldNode != nullptr) {
        // Parent and z order are read before removal, and removal comes before the members change,
        // because removeDisplay works on the current wrapper.
        oldParent = oldNode->getParent();
        oldZ = oldNode->getZOrder();
        removeDisplay();
    }
    m_pDisplay = display;
    m_pNodeDisplay = dynamic_cast<KTDBNode*>(display);
    // Without an old parent the new display stays unattached until addDisplay is called.
    if (oldParent != nullptr && m_pNodeDisplay != nullptr) {
        KTDBNode container(oldParent);
        addDisplay(&container, oldZ);
    }
}

void KTDBDisplayBridge::updateTransform(const Matrix& matrix, const DBTransform& transform)
{
    kite::KTNode* node = m_pNodeDisplay != nullptr ? m_pNodeDisplay->getNode() : nullptr;
    if (node == nullptr)
        return;
    // The matrix supplies only the position; scales and rotations come from the transform.
    node->setPosition(matrix.tx, -matrix.ty);
    node->setScaleX(transform.scaleX);
    node->setScaleY(transform.scaleY);
    node->setRotationX(transform.skewX * kRadianToDegree);
    node->setRotationY(transform.skewY * kRadianToDegree);
}

void KTDBDisplayBridge::updateColor(float, float, float, float, float aMultiplier, float rMultiplier,
                                    float gMultiplier, float bMultiplier)
{
    kite::KTNode* node = m_pNodeDisplay != nullptr ? m_pNodeDisplay->getNode() : nullptr;
    if (node == nullptr)
        return;
    node->setColor({channelOf(rMultiplier), channelOf(gMultiplier), channelOf(bMultiplier)});
    node->setOpacity(channelOf(aMultiplier));
}

void KTDBDisplayBridge::addDisplay(Object* container, int index)
{
    auto* parent = dynamic_cast<KTDBNode*>(container);
    kite::KTNode* node = m_pNodeDisplay != nullptr ? m_pNodeDisplay->getNode() : nullptr;
    if (parent == nullptr || parent->getNode() == nullptr || node == nullptr)
        return;
    // The wrapper holds the node while it changes parents.
    if (node->getParent() != nullptr)
        node->removeFromParentAndCleanup(false);
    // The counter is shared by all bridges and is not reset; it stops at INT_MIN instead of
    // overflowing.
    if (index == -1) {
        index = s_nextLowerZ;
        if (s_nextLowerZ > INT_MIN)
            --s_nextLowerZ;
    }
    parent->getNode()->addChild(node, index);
}

void KTDBDisplayBridge::removeDisplay()
{
    kite::KTNode* node = m_pNodeDisplay != nullptr ? m_pNodeDisplay->getNode() : nullptr;
    // The display stays current, so a later addDisplay can attach the same node again.
    if (node != nullptr && node->getParent() != nullptr)
        node->removeFromParent();
}

} // namespace skeleton
