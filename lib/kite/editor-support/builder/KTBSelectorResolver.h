#pragma once
// Implemented by owners that turn the callback names of a document into
// member functions. A null selector means the name is not resolved.

#include "kite/core/actions/KTCallFuncN.h"
#include "kite/core/menu_nodes/KTMenuItem.h"
#include "kite/gui/KTInvocation.h"

namespace kite::extension {

class KTBSelectorResolver
{
public:
    virtual ~KTBSelectorResolver() = default;
    virtual SEL_MenuHandler onResolveKTBMenuItemSelector(KTObject* pTarget, const char* pSelectorName) = 0;
    /// Keyframe callbacks.
    virtual SEL_CallFuncN onResolveKTBCallFuncSelector(KTObject* pTarget, const char* pSelectorName)
    {
        (void)pTarget;
        (void)pSelectorName;
        return nullptr;
    }
    virtual SEL_KTControlHandler onResolveKTBControlSelector(KTObject* pTarget, const char* pSelectorName) = 0;
};

} // namespace kite::extension
