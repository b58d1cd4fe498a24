#pragma once
// One child of a parallax node: its ratio to the parallax node's absolute
// position and its offset, in points.

#include "kite/core/objects/KTGeometry.h"
#include "kite/core/objects/KTObject.h"

namespace kite {

class KTNode;

class KTPointObject : public KTObject
{
public:
    /// A new autoreleased record without a child.
    static KTPointObject* create(const KTPoint& ratio, const KTPoint& offset);

    virtual const KTPoint& getRatio() { return m_tRatio; }
    virtual void setRatio(const KTPoint& ratio) { m_tRatio = ratio; }
    virtual const KTPoint& getOffset() { return m_tOffset; }
    virtual void setOffset(const KTPoint& offset) { m_tOffset = offset; }
    /// Not retained: the parallax node holds it as its child.
    virtual KTNode* getChild() { return m_pChild; }
    virtual void setChild(KTNode* pChild) { m_pChild = pChild; }

private:
    KTPoint m_tRatio;
    KTPoint m_tOffset;
    KTNode* m_pChild = nullptr;
};

} // namespace kite
