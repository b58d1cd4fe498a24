/*
 * Creates a plain component and leaves its first reference to autorelease.
 */
#include "kite/core/nodes/KTComponent.h"

namespace kite {

KTComponent* KTComponent::create()
{
    KTComponent* pRet = new KTComponent();
    pRet->autorelease();
    return pRet;
}

} // namespace kite
