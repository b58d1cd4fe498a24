#pragma once
// Shows a frame on the target sprite at once (a keyframe of "displayFrame").

#include "kite/core/actions/KTActionInstant.h"

namespace kite {
class KTSpriteFrame;
}

namespace kite::extension {

class KTBSetSpriteFrame : public KTActionInstant
{
public:
    /// Autoreleased; retains the frame.
    static KTBSetSpriteFrame* create(KTSpriteFrame* pSpriteFrame);
    ~KTBSetSpriteFrame() override;

    bool initWithSpriteFrame(KTSpriteFrame* pSpriteFrame);
    /// Shares the frame.
    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;

private:
    KTSpriteFrame* m_pSpriteFrame = nullptr;
};

} // namespace kite::extension
