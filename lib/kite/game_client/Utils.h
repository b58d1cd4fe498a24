#pragma once
// How native services of the game client layer report to scripts: one
// process-wide Lua function (its bridge id, the global handler) receives
// every report as one table {cmd = event name, obj = ..., obj2 = ...}.
// Also the small services scripts reach through the native bridge under
// the class name "Utils": the pasteboard, the system version, a device
// summary and the names of distribution channels. Class methods only.

#include "kite/core/director/KTLuaValue.h"

#include <string>

namespace kite {

class KTDictionary;
class KTObject;

class Utils
{
public:
    Utils() = delete;

    /// The bridge id of the function that receives every later report;
    /// 0 = none. The last call wins. Main thread.
    static void setLuaHandler(int functionId);
    static int getLuaHandler();

    /// Delivers one report to the global handler through the script engine.
    /// Dropped silently when the handler is 0 or no function has its id.
    /// From another thread the report is converted at once and delivered
    /// on the main thread when it drains its operation queue.
    static void sendToLua(KTDictionary* report);
    /// The report {cmd, obj (when given), obj2 (when given)}, the values
    /// converted by the rules below. Makes no engine object of its own.
    static void sendToLua(const std::string& cmd, KTObject* obj, KTObject* obj2);
    /// A report already in table form; any thread, as above.
    static void sendToLua(KTLuaValueDict report);

    /// A native dictionary as a table: numbers (booleans and floats too) as
    /// integers, texts as strings, dictionaries converted alike, arrays as
    /// sequences of their numbers, texts and dictionaries; other values and
    /// keys that are not ASCII are left out.
    static KTLuaValueDict dictToLuaDict(KTDictionary* dict);
    /// The same rules, but arrays are left out (push-notification payloads).
    static KTLuaValueDict convertToLuaDict(KTDictionary* dict);

    /// The text becomes the general pasteboard's content.
    static void copyToPasteboard(const std::string& text);
    /// The system version read as a number ("10.3.1" gives 10.3).
    static float getIOSVersion();
    /// "model,system version,first preferred language,locale identifier".
    static std::string getDeviceInfo();
    /// The channel's name, or the id itself when it names no channel.
    static std::string getAnyPatNameById(const std::string& channelId);
    /// Nothing to do on this platform; scripts call it at start.
    static void launchInit();
};

} // namespace kite
