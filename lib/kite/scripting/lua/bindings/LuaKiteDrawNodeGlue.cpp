/*
 * Compares the vertex count with the points actually given and forwards the polygon to the engine
 * only when they suffice.
 */
#include "kite/scripting/lua/bindings/LuaKiteDrawNodeGlue.h"

#include "kite/core/gl/KTDrawNode.h"

#include <stdexcept>
#include <string>

namespace kite::glue {

void drawPolygon(KTDrawNode* self, KTPoint* verts, unsigned int count, const ktColor4F& fillColor,
                 float borderWidth, const ktColor4F& borderColor)
{
    // With nil only a count of 0 passes, with a point 0 or 1; a count of 3 throws.
    const unsigned int given = verts != nullptr ? 1 : 0;
    if (count > given) {
        // Caught by the bound function and raised as a Lua error.
        throw std::out_of_range("argument #3: " + std::to_string(count) + " vertices asked, " +
                                std::to_string(given) + " point given");
    }
    self->drawPolygon(verts, count, fillColor, borderWidth, borderColor);
}

} // namespace kite::glue
