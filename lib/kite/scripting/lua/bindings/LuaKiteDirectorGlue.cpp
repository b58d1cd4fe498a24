#include "kite/scripting/lua/bindings/LuaKiteDirectorGlue.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/platform/ios/KTEGLView.h"

namespace kite::glue {

KTEGLView* getOpenGLView(KTDirector* self)
{
    // The director holds its view through the protocol; scripts know only
    // the platform view's class, so anything else reads as no view.
    return dynamic_cast<KTEGLView*>(self->getOpenGLView());
}

} // namespace kite::glue
