#pragma once
// A key frame of one bone: its transform, display, visibility, z order and
// colour. After reading, `transform`, `pivot` and `zOrder` are relative (see
// DataTransformer); `global` keeps the transform as read.

#include "kite/editor-support/skeleton/DBTransform.h"
#include "kite/editor-support/skeleton/Frame.h"
#include "kite/editor-support/skeleton/Point.h"

#include <cstdint>

namespace skeleton {

struct ColorTransform;

class TransformFrame : public Frame
{
public:
    /// Deletes the colour transform.
    void dispose() override;
    ~TransformFrame() override;

    /// Easing towards the next frame; NaN: no tween.
    float tweenEasing = 0;
    /// Extra full turns towards the next frame (sign = direction).
    int32_t tweenRotate = 0;
    /// Index into the slot's displays; -1 hides the display.
    int32_t displayIndex = 0;
    bool visible = true;
    float zOrder = 0;
    DBTransform global;
    DBTransform transform;
    Point pivot;
    /// Owned; null when the frame changes no colour.
    ColorTransform* colorTransform = nullptr;
};

} // namespace skeleton
