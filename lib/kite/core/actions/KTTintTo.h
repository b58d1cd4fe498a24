#pragma once
// Changes the node's colour to a colour, from the node's own colour at the
// start or from a colour given at creation.

#include "kite/core/actions/KTActionInterval.h"
#include "kite/core/objects/ktTypes.h"
#include "kite/host/OpenGLES.h"

namespace kite {

class KTTintTo : public KTActionInterval
{
public:
    static KTTintTo* create(float duration, GLubyte red, GLubyte green, GLubyte blue);
    /// Starts from `from` whatever the node's colour.
    static KTTintTo* create(float duration, const ktColor3B& from, const ktColor3B& to);

    bool initWithDuration(float duration, GLubyte red, GLubyte green, GLubyte blue);
    bool initWithDuration(float duration, const ktColor3B& from, const ktColor3B& to);

    KTObject* copyWithZone(KTZone* pZone) override;
    void startWithTarget(KTNode* pTarget) override;
    void update(float time) override;

private:
    ktColor3B m_to = {0, 0, 0};
    ktColor3B m_from = {0, 0, 0};
    bool m_bFromGiven = false;
};

} // namespace kite
