/*
 * Loads a file into a malloc'd buffer and, if it is packed, swaps that buffer for its deciphered
 * copy, so the caller owns exactly one buffer on success.
 */
#include "kite/core/data/CZHelperFunc.h"

#include "kite/core/data/KTDecipherSettings.h"
#include "kite/core/data/KTFileUtils.h"
#include "kite/core/platform/ios/KTCommon.h"

#include <cstdlib>

namespace kite {

unsigned char* CZHelperFunc::getFileData(const char* filename, const char* mode, unsigned long* size)
{
    if (size != nullptr)
        *size = 0;
    unsigned long length = 0;
    unsigned char* data = KTFileUtils::sharedFileUtils()->getFileData(filename, mode, &length);
    // An empty file may still come with a buffer, hence the free.
    if (data == nullptr || length == 0) {
        free(data);
        return nullptr;
    }

    bool packed = false;
    unsigned long plainLength = 0;
    unsigned char* plain =
        KTDecipherSettings::sharedSettings()->decipherIfPacked(data, length, &plainLength, &packed);
    // The flag decides, not plain, since plain is null both for data that is not packed and for a
    // failed deciphering.
    if (packed) {
        free(data);
        if (plain == nullptr) {
            KTLog("CZHelperFunc: cannot decipher packed file %s", filename);
            return nullptr;
        }
        data = plain;
        length = plainLength;
    }
    if (size != nullptr)
        *size = length;
    return data;
}

} // namespace kite
