#pragma once
// A colour boxed as an engine object, so that keyframe and base values of
// colour properties can sit in arrays and dictionaries.

#include "kite/core/objects/KTObject.h"
#include "kite/core/objects/ktTypes.h"

namespace kite::extension {

class ktColor3BWapper : public KTObject
{
public:
    /// Autoreleased.
    static ktColor3BWapper* create(const ktColor3B& color);
    const ktColor3B& getColor() const { return m_color; }

private:
    ktColor3BWapper() = default;
    ktColor3B m_color{};
};

} // namespace kite::extension
