#include "kite/editor-support/studio/armature/KTFrameData.h"

#include <algorithm>

namespace kite::extension {

void KTFrameData::copy(const KTBaseData* node)
{
    if (const auto* frame = dynamic_cast<const KTFrameData*>(node))
        copy(frame);
    else
        KTBaseData::copy(node);
}

void KTFrameData::copy(const KTFrameData* frame)
{
    KTBaseData::copy(frame);
    duration = frame->duration;
    tweenEasing = frame->tweenEasing;
    displayIndex = frame->displayIndex;
    setEasingParams(frame->easingParams(), frame->easingParamCount);
    blendFunc = frame->blendFunc;
    tweenFrame = frame->tweenFrame;
}

void KTFrameData::setEasingParams(const float* params, int count)
{
    if (params == nullptr || count <= 0) {
        m_easingParams.reset();
        easingParamCount = 0;
        return;
    }
    if (params == m_easingParams.get() && count == easingParamCount)
        return;
    // Tweens copy key frames into the same frame again and again: an array
    // of the same length is written over, not made anew.
    if (m_easingParams != nullptr && count == easingParamCount) {
        std::copy(params, params + count, m_easingParams.get());
        return;
    }
    // The source may be this frame's own array: copy before replacing it.
    std::unique_ptr<float[]> fresh(new float[count]);
    std::copy(params, params + count, fresh.get());
    m_easingParams = std::move(fresh);
    easingParamCount = count;
}

} // namespace kite::extension
