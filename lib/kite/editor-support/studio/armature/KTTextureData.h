#pragma once
// One texture frame: its size, its anchor as fractions of the size and its
// collision contours.

#include "kite/core/objects/KTArray.h"

#include <string>

namespace kite::extension {

class KTContourData;

class KTTextureData : public KTObject
{
public:
    KTTextureData() = default;

    /// Empties contours; always true.
    virtual bool init();
    void addContourData(KTContourData* contourData);

    float height = 0;
    float width = 0;
    float pivotX = 0.5f;
    float pivotY = 0.5f;
    std::string name;
    /// Retains its KTContourData.
    KTArray contours;
};

} // namespace kite::extension
