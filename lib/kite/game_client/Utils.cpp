/*
 * Carries reports from native code to the one script handler, and answers a few questions about
 * the device and the channel. Each sendToLua ends in post with a finished KTLuaValueDict; engine
 * objects are turned into one by convert and convertValue on the calling thread, so only plain
 * values cross to the main thread. deliver reads the handler id when it runs, so a report still
 * queued when setLuaHandler is called goes to the new handler.
 */
#include "kite/game_client/Utils.h"

#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/director/KTScriptEngineProtocol.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTBool.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTDouble.h"
#include "kite/core/objects/KTFloat.h"
#include "kite/core/objects/KTInteger.h"
#include "kite/core/objects/KTString.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/host/Device.h"
#include "kite/host/Locale.h"
#include "kite/host/OperationQueue.h"
#include "kite/host/Pasteboard.h"
#include "kite/host/Thread.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>

namespace kite {

namespace {

// Main thread only.
int s_globalHandler = 0;

const std::map<std::string, std::string>& channelTable()
{
    static const std::map<std::string, std::string> table = {
        {"999999", "anyPlatTest"}, {"500002", "tongbutui"}, {"500003", "pp"}, {"500014", "dangle"},
        {"500020", "i4"},          {"500015", "kuaiyong"},  {"111221", "iaaple"}, {"500030", "xy"},
    };
    return table;
}

int truncatedInt(double value)
{
    // NaN is caught first because clamp would let it through, and converting it to int is
    // undefined.
    if (std::isnan(value))
        return 0;
    // Clamping keeps the conversion defined for values outside int's range: 3e9 becomes
    // 2147483647, while -2.7 is simply cut to -2.
    return static_cast<int>(std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// Reduces the four numeric object types to an int. An empty result means the object is not a
// number, which keeps it apart from a real 0.
std::optional<int> numberOf(KTObject* value)
{
    if (auto* integer = dynamic_cast<KTInteger*>(value))
        return integer->getValue();
    if (auto* single = dynamic_cast<KTFloat*>(value))
        return truncatedInt(single->getValue());
    if (auto* number = dynamic_cast<KTDouble*>(value))
        return truncatedInt(number->getValue());
    if (auto* flag = dynamic_cast<KTBool*>(value))
        return flag->getValue() ? 1 : 0;
    return std::nullopt;
}

// Declared ahead because convert and convertValue call each other for nested dictionaries.
KTLuaValueDict convert(KTDictionary* dict, bool withArrays);

// A value by the conversion rules; nothing when it is left out.
std::optional<KTLuaValue> convertValue(KTObject* value, bool withArrays)
{
    if (std::optional<int> number = numberOf(value))
        return KTLuaValue::intValue(*number);
    if (auto* text = dynamic_cast<KTString*>(value))
        return KTLuaValue::stringValue(text->getCString());
    if (auto* array = dynamic_cast<KTArray*>(value)) {
        // Returning nothing makes the caller drop the key itself, rather than store an empty array
        // under it.
        if (!withArrays)
            return std::nullopt;
        KTLuaValueArray elements;
        for (unsigned int i = 0; i < array->count(); ++i) {
            // Nested arrays (and anything else) are left out of arrays.
            KTObject* element = array->objectAtIndex(i);
            // Skipped elements leave no gap: 1, [2], "a" becomes 1, "a", so later elements move
            // up. An array inside a dictionary element is still converted.
            if (dynamic_cast<KTArray*>(element) == nullptr) {
                if (std::optional<KTLuaValue> converted = convertValue(element, withArrays))
                    elements.push_back(std::move(*converted));
            }
        }
        return KTLuaValue::arrayValue(elements);
    }
    if (auto* nested = dynamic_cast<KTDictionary*>(value))
        return KTLuaValue::dictValue(convert(nested, withArrays));
    return std::nullopt;
}

bool isAscii(const std::string& text)
{
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and pass
    // the comparison.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

KTLuaValueDict convert(KTDictionary* dict, bool withArrays)
{
    KTLuaValueDict table;
    KTDICT_FOREACH(dict, element)
    {
        // Integer keys become decimal text, so 7 is stored under "7" and scripts see string keys
        // in both cases.
        const std::string key = dict->getDictType() == KTDictionary::kKTDictInt
                                    ? std::to_string(element->getIntKey())
                                    : std::string(element->getStrKey());
        // One byte outside ASCII in the key leaves out the whole entry, value included.
        if (!isAscii(key))
            continue;
        if (std::optional<KTLuaValue> value = convertValue(element->getObject(), withArrays))
            table[key] = std::move(*value);
    }
    return table;
}

void deliver(const KTLuaValueDict& table)
{
    // An id of 0 means no handler is set, and the report is dropped, not kept for a later one.
    if (s_globalHandler == 0)
        return;
    if (KTScriptEngineProtocol* engine = KTScriptEngineManager::sharedManager()->getScriptEngine())
        engine->executeBridgeFunction(s_globalHandler, table);
}

// Delivers now on the main thread, else through the main queue.
void post(KTLuaValueDict table)
{
    // On the main thread the handler has already run when post returns. Elsewhere the table moves
    // into the queued operation, so it no longer depends on the caller.
    if (Thread::isMainThread())
        deliver(table);
    else
        OperationQueue::mainQueue().addOperation([table = std::move(table)] { deliver(table); });
}

} // namespace

// Replaces the previous handler, as there is one for all reports; 0 turns delivery off.
void Utils::setLuaHandler(int functionId)
{
    s_globalHandler = functionId;
}

int Utils::getLuaHandler()
{
    return s_globalHandler;
}

void Utils::sendToLua(KTDictionary* report)
{
    post(dictToLuaDict(report));
}

void Utils::sendToLua(const std::string& cmd, KTObject* obj, KTObject* obj2)
{
    // Built as the table directly: no engine object is made, so a worker
    // thread may call this too.
    KTLuaValueDict table;
    table["cmd"] = KTLuaValue::stringValue(cmd);
    // A null object, or one that has no converted form, leaves its key out of the report, so the
    // script finds nil there.
    for (const auto& [key, value] : {std::pair{"obj", obj}, std::pair{"obj2", obj2}}) {
        if (value == nullptr)
            continue;
        if (std::optional<KTLuaValue> converted = convertValue(value, true))
            table[key] = std::move(*converted);
    }
    post(std::move(table));
}

void Utils::sendToLua(KTLuaValueDict report)
{
    post(std::move(report));
}

KTLuaValueDict Utils::dictToLuaDict(KTDictionary* dict)
{
    return convert(dict, true);
}

KTLuaValueDict Utils::convertToLuaDict(KTDictionary* dict)
{
    // Differs from dictToLuaDict only in dropping arrays, and does so in nested dictionaries too.
    return convert(dict, false);
}

void Utils::copyToPasteboard(const std::string& text)
{
    Pasteboard::generalPasteboard().setString(text);
}

// Gives major and minor version as one number: "12.4.1" reads as 12.4.
float Utils::getIOSVersion()
{
    // strtof stops at the second dot.
    return std::strtof(Device::currentDevice().getSystemVersion().c_str(), nullptr);
}

std::string Utils::getDeviceInfo()
{
    // Joins model, system version, first preferred language and locale with commas, in that order.
    // front() requires the language list to have at least one entry.
    const Device& device = Device::currentDevice();
    const std::string info = device.getModel() + "," + device.getSystemVersion() + ","
                             + Locale::preferredLanguages().front() + "," + Locale::currentLocaleIdentifier();
    KTLog("finally");
    return info;
}

std::string Utils::getAnyPatNameById(const std::string& channelId)
{
    const auto& table = channelTable();
    const auto found = table.find(channelId);
    // An id that is not in the table comes back unchanged: "500030" gives "xy", "123" gives "123".
    return found != table.end() ? found->second : channelId;
}

void Utils::launchInit()
{
}

} // namespace kite
