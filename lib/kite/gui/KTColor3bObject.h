#pragma once
// One colour kept in an engine container (the button's per-state colours).

#include "kite/core/objects/KTObject.h"
#include "kite/core/objects/ktTypes.h"

namespace kite::extension {

class KTColor3bObject : public KTObject
{
public:
    explicit KTColor3bObject(const ktColor3B& value) : value(value) {}

    ktColor3B value;
};

} // namespace kite::extension
