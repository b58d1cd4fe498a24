// Packed files (the sign, then XXTEA-enciphered data) read through the file
// utilities, with the packed-file key set as the script host sets it.

#include "FuzzSupport.h"
#include "FuzzKeys.h"

#include "kite/core/data/KTDecipherSettings.h"
#include "kite/core/data/KTFileUtils.h"

#include <cstdlib>
#include <cstring>

using namespace kite;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool keyed = [] {
        KTDecipherSettings::sharedSettings()->setXXTEAKeyAndSign(
            fuzz::kPackedKey, static_cast<int>(strlen(fuzz::kPackedKey)), fuzz::kPackedSign,
            static_cast<int>(strlen(fuzz::kPackedSign)));
        return true;
    }();
    (void)keyed;
    const std::string path = fuzz::writeInput(data, size, "input.lua");
    unsigned long length = 0;
    free(KTFileUtils::sharedFileUtils()->getFileData(path.c_str(), "rb", &length));
    return 0;
}
