#pragma once
// The base of a scene trigger's conditions: a game registers a subclass
// with the object factory under the class name its scene files use. The
// factory's creator returns the object with one reference, not
// autoreleased (the trigger autoreleases it). The base holds true.

#include "kite/core/objects/KTObject.h"

#include <rapidjson/fwd.h>

namespace kite::extension {

class CsbLoader;
struct stExpCsbNode;

class BaseTriggerCondition : public kite::KTObject
{
public:
    virtual bool init() { return true; }
    virtual bool detect() { return true; }
    /// The condition's own element of a JSON scene.
    virtual void serialize(const rapidjson::Value& /*val*/) {}
    /// The element's second member in a binary scene.
    virtual void serialize(const CsbLoader* /*loader*/, const stExpCsbNode* /*node*/) {}
    virtual void removeAll() {}
};

} // namespace kite::extension
