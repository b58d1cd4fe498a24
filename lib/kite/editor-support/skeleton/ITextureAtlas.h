#pragma once
// A texture atlas as the skeleton factories see it: a name, named regions
// and the data it was made from.

#include "kite/editor-support/skeleton/Object.h"
#include "kite/editor-support/skeleton/Rectangle.h"

#include <string>

namespace skeleton {

class TextureAtlasData;

class ITextureAtlas : public Object
{
public:
    virtual const std::string& getName() const = 0;
    /// Frees the atlas's data and texture.
    virtual void dispose() = 0;
    /// The region of that name; all zero when there is none.
    virtual Rectangle getRegion(const std::string& name) const = 0;
    virtual TextureAtlasData* getTextureAtlasData() const = 0;
};

} // namespace skeleton
