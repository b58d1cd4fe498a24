/*
 * Builds the settings in one pass: loadFromBundle starts from the struct's defaults, opens the
 * property list and fills the fields one after another through the small readers above it. Each
 * reader looks up one key and answers a missing or wrongly typed entry with an empty text, false
 * or a fallback, so a bad entry does not stop the rest from loading. The store's products are
 * dictionaries inside a dictionary and go through the same text reader one level down.
 */
#include "app/AppSettings.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/objects/KTBool.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTString.h"
#include "kite/core/platform/ios/KTCommon.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace kite {

namespace {

// A missing key gives a null pointer, which dynamic_cast passes on, so a missing entry, one of
// another type and an empty one all read as "". The returned string is a copy and outlives the
// dictionary.
std::string textOf(KTDictionary* dict, const char* key)
{
    auto* text = dynamic_cast<KTString*>(dict->objectForKey(key));
    return text != nullptr ? text->getCString() : "";
}

// Takes a boolean entry as it is and lets KTString interpret a text; a missing key or any other
// type counts as false.
bool flagOf(KTDictionary* dict, const char* key)
{
    KTObject* value = dict->objectForKey(key);
    if (auto* flag = dynamic_cast<KTBool*>(value))
        return flag->getValue();
    if (auto* text = dynamic_cast<KTString*>(value))
        return text->boolValue();
    return false;
}

// A positive whole number of bytes (an integer or a string of digits); the
// fallback, with a line naming the key, for anything else.
size_t byteCountOf(KTDictionary* dict, const char* key, size_t fallback)
{
    const std::string text = textOf(dict, key);
    // An empty text also stands for a missing entry, so the fallback is taken here without a log
    // line.
    if (text.empty())
        return fallback;
    char* end = nullptr;
    // strtoull reports an overflow through errno but does not clear it on success; a leftover
    // ERANGE would refuse a good number.
    errno = 0;
    const unsigned long long count = std::strtoull(text.c_str(), &end, 10);
    // strtoull by itself would skip leading spaces, accept a sign and stop quietly at the first
    // letter. The digit test refuses "-1", "+5" and "10 MB" alike.
    if (text.find_first_not_of("0123456789") != std::string::npos || errno == ERANGE || count == 0
        || count > std::numeric_limits<size_t>::max()) {
        KTLog("AppSettings: %s is not a positive number of bytes; using the default", key);
        return fallback;
    }
    return static_cast<size_t>(count);
}

// A cancelled payment is a failed one told apart by its error code. Every other text, the empty
// one of a missing outcome included, counts as purchased.
int outcomeState(const std::string& outcome)
{
    return outcome == "failed" || outcome == "cancelled" ? PaymentQueue::kFailed : PaymentQueue::kPurchased;
}

std::vector<AppSettings::StoreProduct> storeProductsOf(KTDictionary* dict)
{
    std::vector<AppSettings::StoreProduct> products;
    auto* catalogue = dynamic_cast<KTDictionary*>(dict->objectForKey("StoreProducts"));
    if (catalogue == nullptr)
        return products;
    KTDICT_FOREACH(catalogue, element)
    {
        auto* entry = dynamic_cast<KTDictionary*>(element->getObject());
        // An entry that is not a dictionary is left out; the products after it still load.
        if (entry == nullptr)
            continue;
        AppSettings::StoreProduct product;
        product.product.identifier = element->getStrKey();
        product.product.localizedTitle = textOf(entry, "title");
        product.product.localizedDescription = textOf(entry, "description");
        product.product.price = std::atof(textOf(entry, "price").c_str());
        product.product.priceLocale = textOf(entry, "priceLocale");
        const std::string outcome = textOf(entry, "outcome");
        product.outcome.state = outcomeState(outcome);
        // "cancelled" overrides the entry's own errorCode. With outcome "failed" and errorCode "2"
        // the code is 2; a missing errorCode gives 0, as atoi does for an empty text.
        product.outcome.errorCode = outcome == "cancelled" ? PaymentQueue::kErrorPaymentCancelled
                                                           : std::atoi(textOf(entry, "errorCode").c_str());
        product.outcome.errorDescription = textOf(entry, "errorDescription");
        product.outcome.receipt = textOf(entry, "receipt");
        products.push_back(std::move(product));
    }
    return products;
}

} // namespace

AppSettings AppSettings::loadFromBundle()
{
    AppSettings settings;
    KTFileUtils* fileUtils = KTFileUtils::sharedFileUtils();
    if (!fileUtils->isFileExist(kFileName))
        return settings;
    // This method holds a reference to the dictionary from here on and releases it before the last
    // return.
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
    settings.voiceInputFile = textOf(dict, "VoiceInputFile");
    settings.packagePublicKey = textOf(dict, "PackagePublicKey");
    settings.allowPlainHTTPPackages = flagOf(dict, "AllowPlainHTTPPackages");
    settings.maxHTTPBodySize = byteCountOf(dict, "MaxHTTPBodySize", settings.maxHTTPBodySize);
    settings.maxWebSocketMessageSize = byteCountOf(dict, "MaxWebSocketMessageSize", settings.maxWebSocketMessageSize);
    settings.accelerometer.enabled = flagOf(dict, "AccelerometerSimulation");
    // The values go in by position. All are strings, so the compiler would not notice two that
    // were swapped.
    settings.payment = {textOf(dict, "PaymentAppId"), textOf(dict, "PaymentMerchantPrivateKey"),
                        textOf(dict, "PaymentNotifyURL"), textOf(dict, "PaymentPlatformPublicKey")};
    settings.share = {textOf(dict, "ShareKitAppKey"), textOf(dict, "ShareWeiboAppKey"), textOf(dict, "ShareQQAppId"),
                      textOf(dict, "ShareWechatAppId")};
    settings.analyticsAppKey = textOf(dict, "AnalyticsAppKey");
    settings.pushAccessId = textOf(dict, "PushAccessId");
    settings.pushAccessKey = textOf(dict, "PushAccessKey");
    settings.storeProductionUrl = textOf(dict, "StoreProductionURL");
    settings.storeSandboxUrl = textOf(dict, "StoreSandboxURL");
    settings.storeProducts = storeProductsOf(dict);
    const std::string address = textOf(dict, "AccelerometerSimulationAddress");
    // An empty text must not replace the address that the accelerometer's settings start with.
    if (!address.empty())
        settings.accelerometer.address = address;
    dict->release();
    return settings;
}

} // namespace kite
