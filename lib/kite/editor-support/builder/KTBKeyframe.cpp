/*
 * Ends a keyframe's hold on its value, which may be null.
 */
#include "kite/editor-support/builder/KTBKeyframe.h"

namespace kite::extension {

KTBKeyframe::~KTBKeyframe()
{
    if (m_pValue != nullptr)
        m_pValue->release();
}

} // namespace kite::extension
