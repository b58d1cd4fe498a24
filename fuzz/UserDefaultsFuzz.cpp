// The user-defaults file a previous run left (the property list of the
// store, or the old XML file that moves into it), read at start-up. The
// first byte picks which file the rest is.

#include "FuzzSupport.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/data/KTUserDefault.h"
#include "kite/core/platform/ios/KTUserDefaultsStore.h"

#include <cstdio>

using namespace kite;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    fuzz::scratchFolder();
    const std::string writable = KTFileUtils::sharedFileUtils()->getWritablePath();
    const bool legacy = data[0] % 2 == 1;
    const std::string path = fuzz::writeInput(data + 1, size - 1, "documents/UserDefaults.plist");
    if (legacy)
        std::rename(path.c_str(), (writable + "UserDefault.xml").c_str());
    KTUserDefaultsStore::resetStandardStore();
    KTUserDefault::purgeSharedUserDefault();
    KTUserDefault* defaults = KTUserDefault::sharedUserDefault();
    defaults->getStringForKey("key");
    defaults->getIntegerForKey("count");
    std::remove((writable + "UserDefault.xml").c_str());
    return 0;
}
