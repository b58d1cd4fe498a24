#include "app/AppSettings.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/objects/KTBool.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTString.h"
#include "kite/core/platform/ios/KTCommon.h"

namespace kite {

namespace {

std::string textOf(KTDictionary* dict, const char* key)
{
    auto* text = dynamic_cast<KTString*>(dict->objectForKey(key));
    return text != nullptr ? text->getCString() : "";
}

bool flagOf(KTDictionary* dict, const char* key)
{
    KTObject* value = dict->objectForKey(key);
    if (auto* flag = dynamic_cast<KTBool*>(value))
        return flag->getValue();
    if (auto* text = dynamic_cast<KTString*>(value))
        return text->boolValue();
    return false;
}

} // namespace

AppSettings AppSettings::loadFromBundle()
{
    AppSettings settings;
    KTFileUtils* fileUtils = KTFileUtils::sharedFileUtils();
    if (!fileUtils->isFileExist(kFileName))
        return settings;
    KTDictionary* dict =
        fileUtils->createKTDictionaryWithContentsOfFile(fileUtils->fullPathForFilename(kFileName));
    if (dict == nullptr) {
        KTLog("AppSettings: %s is not a readable property list; using the defaults", kFileName);
        return settings;
    }
    settings.luaKey = textOf(dict, "LuaKey");
    settings.luaSign = textOf(dict, "LuaSign");
    settings.urlScheme = textOf(dict, "URLScheme");
    settings.gameServerHost = textOf(dict, "GameServerHost");
    settings.gameServerToken = textOf(dict, "GameServerToken");
    settings.packagePublicKey = textOf(dict, "PackagePublicKey");
    settings.allowPlainHTTPPackages = flagOf(dict, "AllowPlainHTTPPackages");
    settings.accelerometer.enabled = flagOf(dict, "AccelerometerSimulation");
    const std::string address = textOf(dict, "AccelerometerSimulationAddress");
    if (!address.empty())
        settings.accelerometer.address = address;
    dict->release();
    return settings;
}

} // namespace kite
