#pragma once
// The UI animations of the layouts read so far, filed by the layout file's
// name without its folders ("Shop.json" for "ui/shop/Shop.json"), so that
// scripts find and play them by file and animation name. The layout readers
// hand each layout's "animation" block here; a layout read again replaces
// its list. Not the engine's action manager (kite::KTActionManager), which
// steps running actions. A process-wide instance; main thread only.

#include "kite/core/objects/KTObject.h"

#include <rapidjson/fwd.h>

namespace kite {
class KTArray;
class KTDictionary;
} // namespace kite

namespace kite::extension {

class ActionObject;
class CsbLoader;
struct stExpCsbNode;

class ActionManager : public kite::KTObject
{
public:
    /// Made with no animations on the first call.
    static ActionManager* shareManager();
    /// Drops the instance and its lists; the next shareManager makes a new one.
    static void purge();

    ActionManager();
    ~ActionManager() override;

    /// Files the animations of the JSON block's "actionlist" under the file's
    /// name (an empty list without one); their widgets are looked up under root.
    void initWithDictionary(const char* jsonName, const rapidjson::Value& dic, kite::KTObject* root);
    /// The same for the "animation" node of a .csb layout.
    void initWithBinary(const char* file, kite::KTObject* root, CsbLoader* loader, const stExpCsbNode* node);
    /// The first animation of that name filed under that file name (as
    /// filed: without folders), or null.
    ActionObject* getActionByName(const char* jsonName, const char* actionName);
    /// getActionByName, played when found.
    ActionObject* playActionByName(const char* jsonName, const char* actionName);
    /// Forgets every list (playing animations play on).
    void releaseActions();

private:
    /// Files the list under the name without folders.
    void store(const char* file, kite::KTArray* actions);

    /// File name → KTArray of ActionObject. Retained.
    kite::KTDictionary* m_pActionDic;
};

} // namespace kite::extension
