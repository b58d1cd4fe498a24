#pragma once
// A scene trigger built natively (only when no script engine takes the
// scene's trigger block): the events it listens to, its conditions (any one
// true is enough) and its actions, the latter two made by class name
// through the object factory.

#include "kite/core/objects/KTObject.h"

#include <rapidjson/fwd.h>

#include <vector>

namespace kite {
class KTArray;
}

namespace kite::extension {

class CsbLoader;
struct stExpCsbNode;

class TriggerObj : public kite::KTObject
{
public:
    /// A new autoreleased trigger, or null when init fails.
    static TriggerObj* create();

    TriggerObj();
    ~TriggerObj() override;

    /// Makes the two lists.
    virtual bool init();
    /// True when disabled or without conditions; else whether a condition
    /// holds, asking them in order and stopping at the first that does.
    virtual bool detect();
    /// When enabled, every action's done, in order.
    virtual void done();
    /// Each condition's and action's removeAll, then both lists emptied.
    virtual void removeAll();
    /// Reads a trigger object of a JSON scene.
    virtual void serialize(const rapidjson::Value& val);
    /// Reads a trigger node of a binary scene (its members by name).
    virtual void serialize(const CsbLoader* loader, const stExpCsbNode* node);

    /// All bits set until a description gives one.
    unsigned int getId() const { return m_id; }
    const std::vector<int>& getEvents() const { return m_vInt; }
    void setEnabled(bool enabled) { m_bEnabled = enabled; }
    bool isEnabled() const { return m_bEnabled; }

private:
    /// Creates the class through the factory and keeps it in conditions or
    /// actions, by what it is; anything else is skipped.
    void addByClassName(const char* className, const rapidjson::Value* json, const CsbLoader* loader,
                        const stExpCsbNode* node, bool condition);
    void addEvent(int id);

    kite::KTArray* m_cons = nullptr;
    kite::KTArray* m_acts = nullptr;
    unsigned int m_id = static_cast<unsigned int>(-1);
    bool m_bEnabled = true;
    std::vector<int> m_vInt;
};

} // namespace kite::extension
