/*
 * Connects Lua functions to ui widget events, timeline and armature callbacks and asynchronous
 * armature loads, and carries layout margins to and from Lua tables. A listener binding checks the
 * Lua arguments, wraps the function's handler id in an adapter object, stores the adapter in a
 * dictionary on the object that fires the event and then registers the adapter's method as the
 * native callback. The bindings for the different classes share one template and differ in a
 * static ListenerKind record. Asynchronous loads use no dictionary: their adapter goes straight to
 * the manager. The open function at the end enters the bindings under their Lua names.
 */
#include "kite/scripting/lua/bindings/LuaKiteStudioManual.h"

#include "kite/core/objects/KTDictionary.h"
#include "kite/editor-support/studio/armature/KTArmatureDataManager.h"
#include "kite/editor-support/studio/timeline/ActionTimeline.h"
#include "kite/gui/LayoutParameter.h"
#include "kite/scripting/lua/bindings/LuaActionTimelineWrapper.h"
#include "kite/scripting/lua/bindings/LuaArmatureWrapper.h"
#include "kite/scripting/lua/bindings/LuaKiteStudioEventListener.h"
#include "kite/scripting/lua/bindings/tolua_kite_support.h"
#include "kite/scripting/lua/tolua_fix.h"

#include <utility>

namespace kite {

namespace {

using bindings::isNoObject;
using bindings::isSelf;

/// The listener of one kind of event: the Lua class and function, the key
/// in the script-object dictionary of the object firing the event, and how
/// that object registers the adapter (A: the adapter class).
template <typename W, typename A = LuaKiteStudioEventListener> struct ListenerKind {
    // Raised together with the filled tolua_Error. The leading #f makes tolua add which argument
    // was wrong, what it was and what was expected.
    const char* badArguments;
    // Raised when the type check passed but no object is behind self. Without a # prefix tolua
    // takes it as plain text, which is why a null error record may go with it.
    const char* deadSelf;
    // Two kinds used on the same object need different keys, because an adapter stored under a key
    // already in use replaces the one there.
    const char* key;
    // A plain function pointer: the lambdas that fill it cannot capture, so the object and its
    // adapter come in as arguments.
    void (*attach)(W* widget, A* listener);
};

/// A new autoreleased adapter of each kind calling the handler.
LuaKiteStudioEventListener* newAdapter(LuaKiteStudioEventListener*, int handler)
{
    LuaKiteStudioEventListener* listener = LuaKiteStudioEventListener::create();
    listener->setHandler(handler);
    return listener;
}

// The unnamed pointer only selects the overload by its type. addListener passes a null pointer
// there, so no overload may dereference it.
LuaActionTimelineWrapper* newAdapter(LuaActionTimelineWrapper*, int handler)
{
    return LuaActionTimelineWrapper::create(handler);
}

LuaArmatureWrapper* newAdapter(LuaArmatureWrapper*, int handler)
{
    return LuaArmatureWrapper::create(handler);
}

/// The dictionary of script listeners an object keeps, read and set with
/// get and set (made when the object has none).
template <typename W, typename Get, typename Set> KTDictionary* listenerDict(W* object, Get get, Set set)
{
    KTDictionary* objects = (object->*get)();
    if (objects == nullptr) {
        // The new dictionary is set on the object before it is returned, so the entry the caller
        // adds is found again by the next registration and by clearFrameEventCallFunc.
        objects = KTDictionary::create();
        (object->*set)(objects);
    }
    return objects;
}

// Serves the widgets and the timeline action, which share these accessor names.
template <typename W> KTDictionary* listenerDict(W* object)
{
    return listenerDict(object, &W::getScriptObjectDict, &W::setScriptObjectDict);
}

// Chosen over the template for armature animations, since a non-template function wins when both
// match exactly. It is needed because the animation's accessors have other names.
KTDictionary* listenerDict(extension::KTArmatureAnimation* animation)
{
    return listenerDict(animation, &extension::KTArmatureAnimation::getScriptListenerDict,
                        &extension::KTArmatureAnimation::setScriptListenerDict);
}

/// object:addEventListener...(handler): a new adapter for the function,
/// kept under the kind's key (releasing the one before) and registered with
/// the object. Nothing with a destructor lives across the tolua_error calls.
template <typename W, typename A> int addListener(lua_State* L, const char* className, const ListenerKind<W, A>& kind)
{
    tolua_Error err;
    // Slot 1 is the object, slot 2 the function, and slot 3 must be empty. The tests stop at the
    // first failure, so err describes that one: for a number in slot 2 it is the function check.
    if (!isSelf(L, className, &err) || !toluafix_isfunction(L, 2, "LUA_FUNCTION", 0, &err)
        || !isNoObject(L, 3, &err)) {
        // tolua_error raises a Lua error and does not come back, so the return after it is never
        // reached.
        tolua_error(L, kind.badArguments, &err);
        return 0;
    }
    // The check above looks at the Lua type; the pointer behind it can still be null, which is a
    // separate error.
    W* widget = bindings::selfObject<W>(L);
    if (widget == nullptr)
        tolua_error(L, kind.deadSelf, nullptr);
    // The function is referenced only after both checks, so a rejected call leaves no handler id
    // behind. The typed null pointer picks the newAdapter overload for A.
    A* listener = newAdapter(static_cast<A*>(nullptr), toluafix_ref_function(L, 2, 0));
    // The adapter is autoreleased, so this entry is what keeps it alive once the current pool
    // drains. Without it the registered callback would outlive its target.
    listenerDict(widget)->setObject(listener, kind.key);
    kind.attach(widget, listener);
    // No results: the script gets nothing back, so these calls cannot be chained.
    return 0;
}

using ui::Widget;

int widgetAddTouchEventListener(lua_State* L)
{
    // The record holds string literals and a function pointer and nothing specific to a Lua state,
    // so one static instance can serve repeated calls.
    static const ListenerKind<Widget> kind = {
        "#ferror in function 'addTouchEventListener'.", "invalid 'self' in function 'addTouchEventListener'",
        "widgetTouchEvent", [](Widget* w, LuaKiteStudioEventListener* l) {
            // Target and selector are registered as a pair: the widget calls onTouchEvent on the
            // adapter, which passes the event type to the Lua handler as an integer.
            w->addTouchEventListener(l, toucheventselector(LuaKiteStudioEventListener::onTouchEvent));
        }};
    // The class name and the record's W must name the same class: the name is what gets checked,
    // while W is the type the pointer is then read as.
    return addListener(L, "Widget", kind);
}

int checkBoxAddEventListener(lua_State* L)
{
    // The key differs from the touch listener's "widgetTouchEvent", so a check box can keep a
    // touch function and a check box function at the same time.
    static const ListenerKind<ui::CheckBox> kind = {
        "#ferror in function 'addEventListenerCheckBox'.", "invalid 'self' in function 'addEventListenerCheckBox'",
        "checkBoxEventListener", [](ui::CheckBox* w, LuaKiteStudioEventListener* l) {
            w->addEventListenerCheckBox(l, checkboxselectedeventselector(LuaKiteStudioEventListener::onCheckBoxEvent));
        }};
    return addListener(L, "CheckBox", kind);
}

int sliderAddEventListener(lua_State* L)
{
    static const ListenerKind<ui::Slider> kind = {
        "#ferror in function 'addEventListenerSlider'.", "invalid 'self' in function 'addEventListenerSlider'",
        "sliderEventListener", [](ui::Slider* w, LuaKiteStudioEventListener* l) {
            w->addEventListenerSlider(l, sliderpercentchangedselector(LuaKiteStudioEventListener::onSliderEvent));
        }};
    return addListener(L, "Slider", kind);
}

int textFieldAddEventListener(lua_State* L)
{
    // The key has a lower-case f, unlike the class name; a lookup must use this exact spelling.
    static const ListenerKind<ui::TextField> kind = {
        "#ferror in function 'addEventListenerTextField'.", "invalid 'self' in function 'addEventListenerTextField'",
        "textfieldEventListener", [](ui::TextField* w, LuaKiteStudioEventListener* l) {
            w->addEventListenerTextField(l, textfieldeventselector(LuaKiteStudioEventListener::onTextFieldEvent));
        }};
    return addListener(L, "TextField", kind);
}

int pageViewAddEventListener(lua_State* L)
{
    static const ListenerKind<ui::PageView> kind = {
        "#ferror in function 'addEventListenerPageView'.", "invalid 'self' in function 'addEventListenerPageView'",
        "pageViewEventListener", [](ui::PageView* w, LuaKiteStudioEventListener* l) {
            w->addEventListenerPageView(l, pagevieweventselector(LuaKiteStudioEventListener::onPageViewEvent));
        }};
    return addListener(L, "PageView", kind);
}

int scrollViewAddEventListener(lua_State* L)
{
    static const ListenerKind<ui::ScrollView> kind = {
        "#ferror in function 'addEventListenerScrollView'.", "invalid 'self' in function 'addEventListenerScrollView'",
        "scrollViewEventListener", [](ui::ScrollView* w, LuaKiteStudioEventListener* l) {
            w->addEventListenerScrollView(l, scrollvieweventselector(LuaKiteStudioEventListener::onScrollViewEvent));
        }};
    return addListener(L, "ScrollView", kind);
}

int listViewAddEventListener(lua_State* L)
{
    // The key is separate from the scroll view's, so neither of these two registrations could push
    // the other out of a shared dictionary.
    static const ListenerKind<ui::ListView> kind = {
        "#ferror in function 'addEventListenerListView'.", "invalid 'self' in function 'addEventListenerListView'",
        "listViewEventListener", [](ui::ListView* w, LuaKiteStudioEventListener* l) {
            w->addEventListenerListView(l, listvieweventselector(LuaKiteStudioEventListener::onListViewEvent));
        }};
    return addListener(L, "ListView", kind);
}

/// margin[key] with metamethods; nil gives 0, other values Lua's number
/// conversion (a non-number gives 0).
float marginField(lua_State* L, const char* key)
{
    lua_getfield(L, 2, key);
    // Numeric strings count as numbers, so "12" gives 12. The value is read before the pop, while
    // it is still at the top of the stack.
    const float value = bindings::numberAs<float>(lua_tonumber(L, -1));
    // Removes the one value lua_getfield pushed, so the four reads in setMargin leave the stack as
    // they found it.
    lua_pop(L, 1);
    return value;
}

/// parameter:setMargin({left =, top =, right =, bottom =}): fields that
/// are missing are set to 0.
int layoutParameterSetMargin(lua_State* L)
{
    tolua_Error err;
    // The table check comes before the field reads, because lua_getfield on a value that cannot be
    // indexed would raise a less helpful error.
    if (!isSelf(L, "LayoutParameter", &err) || !tolua_istable(L, 2, 0, &err) || !isNoObject(L, 3, &err)) {
        tolua_error(L, "#ferror in function 'setMargin'.", &err);
        return 0;
    }
    ui::LayoutParameter* parameter = bindings::selfObject<ui::LayoutParameter>(L);
    if (parameter == nullptr)
        tolua_error(L, "invalid 'self' in function 'setMargin'", nullptr);
    // The margin is replaced as a whole, not merged with the old one: {left = 5, top = "3"} gives
    // left 5, top 3, right 0 and bottom 0.
    ui::Margin margin;
    margin.left = marginField(L, "left");
    margin.top = marginField(L, "top");
    margin.right = marginField(L, "right");
    margin.bottom = marginField(L, "bottom");
    parameter->setMargin(margin);
    return 0;
}

/// parameter:getMargin() → a new table {left, top, right, bottom}.
int layoutParameterGetMargin(lua_State* L)
{
    tolua_Error err;
    if (!isSelf(L, "LayoutParameter", &err) || !isNoObject(L, 2, &err)) {
        tolua_error(L, "#ferror in function 'getMargin'.", &err);
        return 0;
    }
    ui::LayoutParameter* parameter = bindings::selfObject<ui::LayoutParameter>(L);
    if (parameter == nullptr)
        tolua_error(L, "invalid 'self' in function 'getMargin'", nullptr);
    const ui::Margin margin = parameter->getMargin();
    lua_newtable(L);
    const std::pair<const char*, float> fields[] = {
        {"left", margin.left}, {"top", margin.top}, {"right", margin.right}, {"bottom", margin.bottom}};
    for (const auto& field : fields) {
        lua_pushstring(L, field.first);
        // The float is widened to Lua's double, so a margin of 0.1 reads back as about
        // 0.100000001; scripts should not compare for equality.
        lua_pushnumber(L, field.second);
        // Key and value lie above the table, which puts it at -3. The call pops both, so the table
        // is on top again for the next field and for the return.
        lua_rawset(L, -3);
    }
    // The table holds copies of the numbers: changing it has no effect on the parameter until it
    // is passed to setMargin.
    return 1;
}

using studio::timeline::ActionTimeline;

int actionTimelineSetFrameEventCallFunc(lua_State* L)
{
    // The second template argument makes addListener build a LuaActionTimelineWrapper instead of
    // the default widget listener.
    static const ListenerKind<ActionTimeline, LuaActionTimelineWrapper> kind = {
        "#ferror in function 'setFrameEventCallFunc'.", "invalid 'self' in function 'setFrameEventCallFunc'",
        "frameEvent", [](ActionTimeline* t, LuaActionTimelineWrapper* w) {
            // The static_cast may change the class of the member pointer but not its parameters,
            // so a changed frameEventCallback signature stops the build here.
            t->setFrameEventCallFunc(
                w, static_cast<studio::timeline::SEL_FrameEventCallFunc>(&LuaActionTimelineWrapper::frameEventCallback));
        }};
    return addListener(L, "ActionTimeline", kind);
}

/// action:clearFrameEventCallFunc(): the adapter goes with the callback.
int actionTimelineClearFrameEventCallFunc(lua_State* L)
{
    tolua_Error err;
    if (!isSelf(L, "ActionTimeline", &err) || !isNoObject(L, 2, &err)) {
        tolua_error(L, "#ferror in function 'clearFrameEventCallFunc'.", &err);
        return 0;
    }
    ActionTimeline* action = bindings::selfObject<ActionTimeline>(L);
    if (action == nullptr)
        tolua_error(L, "invalid 'self' in function 'clearFrameEventCallFunc'", nullptr);
    // The callback first: the entry's release may destroy the adapter.
    action->clearFrameEventCallFunc();
    // The dictionary is read without being made, since an action that never had a listener may
    // have none. The key must stay the one setFrameEventCallFunc stores under.
    if (KTDictionary* objects = action->getScriptObjectDict())
        objects->removeObjectForKey("frameEvent");
    return 0;
}

using extension::KTArmatureAnimation;

int armatureAnimationSetMovementEventCallFunc(lua_State* L)
{
    // "moveEvent" and "frameEvent" keep the animation's two callbacks as separate entries, so
    // setting one leaves the other in place.
    static const ListenerKind<KTArmatureAnimation, LuaArmatureWrapper> kind = {
        "#ferror in function 'setMovementEventCallFunc'.", "invalid 'self' in function 'setMovementEventCallFunc'",
        "moveEvent", [](KTArmatureAnimation* a, LuaArmatureWrapper* w) {
            a->setMovementEventCallFunc(
                w, static_cast<extension::SEL_MovementEventCallFunc>(&LuaArmatureWrapper::movementEventCallback));
        }};
    return addListener(L, "KTArmatureAnimation", kind);
}

int armatureAnimationSetFrameEventCallFunc(lua_State* L)
{
    // The timeline action uses the key "frameEvent" too, without a clash, because each object has
    // its own dictionary.
    static const ListenerKind<KTArmatureAnimation, LuaArmatureWrapper> kind = {
        "#ferror in function 'setFrameEventCallFunc'.", "invalid 'self' in function 'setFrameEventCallFunc'",
        "frameEvent", [](KTArmatureAnimation* a, LuaArmatureWrapper* w) {
            a->setFrameEventCallFunc(
                w, static_cast<extension::SEL_FrameEventCallFunc>(&LuaArmatureWrapper::frameEventCallback));
        }};
    return addListener(L, "KTArmatureAnimation", kind);
}

// Scripts see this longer name in errors, although the method is registered as
// addArmatureFileInfoAsync.
const char* const kAsyncLoadArguments = "#ferror in function 'addArmatureFileInfoAsyncCallFunc'.";
const char* const kAsyncLoadSelf = "invalid 'self' in function 'addArmatureFileInfoAsyncCallFunc'";

// Does not return null, as tolua_error leaves by a Lua error, so both loads use the result
// unchecked. Call it after the isSelf check, which covers slot 1.
extension::KTArmatureDataManager* asyncLoadManager(lua_State* L)
{
    auto* manager = bindings::selfObject<extension::KTArmatureDataManager>(L);
    if (manager == nullptr)
        tolua_error(L, kAsyncLoadSelf, nullptr);
    return manager;
}

// Shared by both load forms, so their progress reaches the same wrapper method.
SEL_SCHEDULE asyncLoadSelector()
{
    return static_cast<SEL_SCHEDULE>(&LuaArmatureWrapper::addArmatureFileInfoAsyncCallback);
}

/// manager:addArmatureFileInfoAsync(configFilePath, handler): the file
/// loads on the loader thread (with the sprite sheets it names); the handler
/// gets the batch's progress on the main thread.
int addArmatureFileInfoAsync(lua_State* L)
{
    tolua_Error err;
    if (!isSelf(L, "KTArmatureDataManager", &err) || !tolua_isstring(L, 2, 0, &err)
        || !toluafix_isfunction(L, 3, "LUA_FUNCTION", 0, &err) || !isNoObject(L, 4, &err)) {
        tolua_error(L, kAsyncLoadArguments, &err);
        return 0;
    }
    extension::KTArmatureDataManager* manager = asyncLoadManager(L);
    const char* configFilePath = bindings::toString(L, 2, nullptr);
    // Each load gets a wrapper of its own and no dictionary key, so a second load started before
    // the first has finished does not replace its handler.
    LuaArmatureWrapper* wrapper = LuaArmatureWrapper::create(toluafix_ref_function(L, 3, 0));
    manager->addArmatureFileInfoAsync(configFilePath, wrapper, asyncLoadSelector());
    return 0;
}

/// manager:addArmatureFileInfoAsync(imagePath, plistPath, configFilePath,
/// handler): the same with the given sprite sheet; other arguments fall
/// back to the form above, whose error is the one reported.
int addArmatureFileInfoAsyncWithSheet(lua_State* L)
{
    tolua_Error err;
    // For ("hero.json", f) slot 3 holds a function, so the string check fails and the call goes to
    // the short form. That form checks everything again, and the err filled here is dropped.
    if (!isSelf(L, "KTArmatureDataManager", &err) || !tolua_isstring(L, 2, 0, &err)
        || !tolua_isstring(L, 3, 0, &err) || !tolua_isstring(L, 4, 0, &err)
        || !toluafix_isfunction(L, 5, "LUA_FUNCTION", 0, &err) || !isNoObject(L, 6, &err))
        return addArmatureFileInfoAsync(L);
    extension::KTArmatureDataManager* manager = asyncLoadManager(L);
    const char* imagePath = bindings::toString(L, 2, nullptr);
    const char* plistPath = bindings::toString(L, 3, nullptr);
    const char* configFilePath = bindings::toString(L, 4, nullptr);
    LuaArmatureWrapper* wrapper = LuaArmatureWrapper::create(toluafix_ref_function(L, 5, 0));
    manager->addArmatureFileInfoAsync(imagePath, plistPath, configFilePath, wrapper, asyncLoadSelector());
    return 0;
}

} // namespace

} // namespace kite

int tolua_KiteStudioManual_open(lua_State* L)
{
    using namespace kite;
    bindings::registerMethodsInto(L, "Widget", {{"addTouchEventListener", widgetAddTouchEventListener}});
    bindings::registerMethodsInto(L, "CheckBox", {{"addEventListenerCheckBox", checkBoxAddEventListener}});
    bindings::registerMethodsInto(L, "Slider", {{"addEventListenerSlider", sliderAddEventListener}});
    bindings::registerMethodsInto(L, "TextField", {{"addEventListenerTextField", textFieldAddEventListener}});
    bindings::registerMethodsInto(L, "PageView", {{"addEventListenerPageView", pageViewAddEventListener}});
    bindings::registerMethodsInto(L, "ScrollView", {{"addEventListenerScrollView", scrollViewAddEventListener}});
    bindings::registerMethodsInto(L, "ListView", {{"addEventListenerListView", listViewAddEventListener}});
    bindings::registerMethodsInto(L, "LayoutParameter",
                              {{"setMargin", layoutParameterSetMargin}, {"getMargin", layoutParameterGetMargin}});
    // Only the sheet form is registered: it tries the long argument list first and hands other
    // calls on, so both Lua forms enter through this one name.
    bindings::registerMethodsInto(L, "KTArmatureDataManager",
                                  {{"addArmatureFileInfoAsync", addArmatureFileInfoAsyncWithSheet}});
    // setFrameEventCallFunc is also a method of ActionTimeline; the separate class tables lead the
    // same Lua name to different functions.
    bindings::registerMethodsInto(L, "KTArmatureAnimation",
                                  {{"setMovementEventCallFunc", armatureAnimationSetMovementEventCallFunc},
                                   {"setFrameEventCallFunc", armatureAnimationSetFrameEventCallFunc}});
    bindings::registerMethodsInto(L, "ActionTimeline",
                                  {{"setFrameEventCallFunc", actionTimelineSetFrameEventCallFunc},
                                   {"clearFrameEventCallFunc", actionTimelineClearFrameEventCallFunc}});
    return 0;
}
