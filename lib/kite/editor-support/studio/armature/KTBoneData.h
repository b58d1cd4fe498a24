#pragma once
// One bone of an armature: its bind pose (the inherited fields), its parent
// and the displays it can show, in display-index order.

#include "kite/core/objects/KTArray.h"
#include "kite/editor-support/studio/armature/KTBaseData.h"

#include <string>

namespace kite::extension {

class KTDisplayData;

class KTBoneData : public KTBaseData
{
public:
    KTBoneData() = default;

    /// Empties displays; always true.
    virtual bool init();
    void addDisplayData(KTDisplayData* displayData);

    std::string name;
    /// Empty for a root bone.
    std::string parentName;
    /// Retains its KTDisplayData.
    KTArray displays;
};

} // namespace kite::extension
