#pragma once
// Where a scene's trigger block goes once its nodes are built. With a
// script engine installed the block is handed to the scripts as one line of
// JSON text (configuration type 1); the engine itself fires nothing. Only
// without a script engine are native TriggerObj built and listed by the
// events they listen to. Loading a further scene adds to the same tables.

#include <rapidjson/fwd.h>

#include <string>

namespace kite {
class KTDictionary;
class KTObject;
}

namespace kite::extension {

class CsbLoader;
class TriggerObj;
struct stExpCsbNode;

class TriggerMng
{
public:
    /// The manager, made on the first call.
    static TriggerMng* getInstance();
    /// Deletes the manager (its triggers go with it); the next getInstance
    /// makes a fresh one.
    static void destroyInstance();

    /// The "Triggers" member of a JSON scene document.
    void parse(const rapidjson::Value& root);
    /// The binary scene root's members (the block is member 13).
    void parse(const CsbLoader* loader, const stExpCsbNode* members, int memberCount);

    /// Lists the trigger under the event unless it is already there; true.
    bool add(unsigned int event, TriggerObj* trigger);
    /// Every listed trigger's removeAll; the event lists are dropped.
    void removeAll();

    /// The triggers listening to event (a KTArray), or null.
    kite::KTObject* triggersForEvent(unsigned int event) const;
    /// The trigger read with that id, or null.
    TriggerObj* getTriggerObj(unsigned int id) const;

    /// The binary block converted to the JSON text the scripts receive.
    static std::string jsonFromBinary(const CsbLoader* loader, const stExpCsbNode& triggers);

private:
    TriggerMng();
    ~TriggerMng();
    TriggerMng(const TriggerMng&) = delete;
    TriggerMng& operator=(const TriggerMng&) = delete;

    /// Keeps a serialized trigger: under each of its events and by its id.
    void keep(TriggerObj* trigger);
    /// Hands a block of count triggers (made into text by write) to the
    /// script engine; false, with nothing done, when none is installed.
    template <typename Write>
    static bool toScripts(int count, Write write);

    kite::KTDictionary* m_pTriggerObjs = nullptr;
    kite::KTDictionary* m_pEventTriggers = nullptr;
};

} // namespace kite::extension
