#pragma once
// The wrapper node of an embedded document while it is read: it carries the
// embedding document's placement and holds the sub-document's root.

#include "kite/core/nodes/KTNode.h"

namespace kite::extension {

class KTBFile : public KTNode
{
public:
    /// Autoreleased, without embedded node.
    static KTBFile* create();
    ~KTBFile() override;

    KTNode* getEmbeddedNode() const { return m_pEmbeddedNode; }
    /// Retains the new node, releases the old one.
    void setEmbeddedNode(KTNode* pNode) { ktAssignRetained(m_pEmbeddedNode, pNode); }

private:
    KTNode* m_pEmbeddedNode = nullptr;
};

} // namespace kite::extension
