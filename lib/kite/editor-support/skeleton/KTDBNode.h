#pragma once
// Carries an engine node through the skeleton runtime as a display object.
// Retains the node for as long as the wrapper lives.

#include "kite/core/objects/SlabAllocator.h"
#include "kite/editor-support/skeleton/Object.h"

namespace kite {
class KTNode;
}

namespace skeleton {

class KTDBNode : public Object
{
public:
    // Every frame walks these by the thousand.
    KT_SLAB_ALLOCATED(KTDBNode)

    /// Retains node (may be null).
    explicit KTDBNode(kite::KTNode* node);
    /// Releases the node; tells the script side the wrapper is gone.
    ~KTDBNode() override;
    KTDBNode(const KTDBNode&) = delete;
    KTDBNode& operator=(const KTDBNode&) = delete;

    kite::KTNode* getNode() const { return m_pNode; }

private:
    kite::KTNode* m_pNode;
};

} // namespace skeleton
