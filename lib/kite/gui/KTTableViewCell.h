#pragma once
// A row of a table view: a node that knows which row it shows. A recycled
// cell carries the invalid index until the data source places it again.

#include "kite/core/nodes/KTNode.h"
#include "kite/gui/KTArrayForObjectSorting.h"

namespace kite::extension {

class KTTableViewCell : public KTNode, public KTSortableObject
{
public:
    KTTableViewCell() = default;

    unsigned int getIdx() const { return m_uIdx; }
    void setIdx(unsigned int uIdx) { m_uIdx = uIdx; }
    /// Back to the invalid index.
    void reset() { m_uIdx = KT_INVALID_INDEX; }

    void setObjectID(unsigned int uIdx) override { m_uIdx = uIdx; }
    unsigned int getObjectID() override { return m_uIdx; }

private:
    unsigned int m_uIdx = KT_INVALID_INDEX;
};

} // namespace kite::extension
