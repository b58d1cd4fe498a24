/*
 * Gives the object one owned keyframe array: the constructor makes it through init(), and the
 * destructor drops that reference.
 */
#include "kite/editor-support/builder/KTBSequenceProperty.h"

#include "kite/core/objects/KTArray.h"

namespace kite::extension {

KTBSequenceProperty::KTBSequenceProperty()
{
    init();
}

KTBSequenceProperty::~KTBSequenceProperty()
{
    if (m_pKeyframes != nullptr)
        m_pKeyframes->release();
}

bool KTBSequenceProperty::init()
{
    auto* pKeyframes = new KTArray();
    pKeyframes->init();
    // On a repeated init() the earlier array and its keyframes are let go, so the property starts
    // again empty.
    if (m_pKeyframes != nullptr)
        m_pKeyframes->release();
    m_pKeyframes = pKeyframes;
    return true;
}

} // namespace kite::extension
