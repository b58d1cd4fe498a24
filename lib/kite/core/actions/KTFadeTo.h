/*
 * Declares a fade whose end value is fixed at creation and whose start value comes from the node.
 */
#pragma once
// Changes the node's opacity (0-255) to a value.

#include "kite/core/actions/KTActionInterval.h"
#include "kite/host/OpenGLES.h"

namespace kite {

class KTFadeTo : public KTActionInterval
{
public:
    static KTFadeTo* create(float duration, GLubyte opacity);

    bool initWithDuration(float duration, GLubyte opacity);

    KTObject* copyWithZone(KTZone* pZone) override;
    void startWithTarget(KTNode* pTarget) override;
    void update(float time) override;

private:
    GLubyte m_toOpacity = 0;
    // Overwritten at each start with a non-null target.
    GLubyte m_fromOpacity = 0;
};

} // namespace kite
