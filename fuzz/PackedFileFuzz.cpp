// Packed files (the sign, then XXTEA-enciphered data) read through the
// packed-file reader, with the packed-file key set as the script host sets
// it. The first byte picks what the rest is:
//   0: the file as it lies on disk (plain, packed, or packed and damaged);
//   1: a plain text the target packs with the key itself, so the fuzzer's
//      changes reach the deciphered content and its every length (random
//      cipher text almost never deciphers). It must come back byte for byte.

#include "FuzzSupport.h"
#include "FuzzKeys.h"

#include "kite/core/data/CZHelperFunc.h"
#include "kite/core/data/KTDecipherSettings.h"
#include "kite/external/extra/xxtea/xxtea.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

using namespace kite;

namespace {

struct FreeDeleter {
    void operator()(unsigned char* bytes) const { free(bytes); }
};
using Bytes = std::unique_ptr<unsigned char, FreeDeleter>;

std::string packed(const uint8_t* plain, size_t size)
{
    uint32_t length = 0;
    Bytes cipher(xxtea_encrypt(plain, static_cast<uint32_t>(size),
                               reinterpret_cast<const unsigned char*>(fuzz::kPackedKey),
                               static_cast<uint32_t>(strlen(fuzz::kPackedKey)), &length));
    if (!cipher)
        abort();
    return fuzz::kPackedSign + std::string(reinterpret_cast<const char*>(cipher.get()), length);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool keyed = [] {
        KTDecipherSettings::sharedSettings()->setXXTEAKeyAndSign(
            fuzz::kPackedKey, static_cast<int>(strlen(fuzz::kPackedKey)), fuzz::kPackedSign,
            static_cast<int>(strlen(fuzz::kPackedSign)));
        return true;
    }();
    (void)keyed;
    if (size < 1)
        return 0;
    const bool packPlain = data[0] % 2 == 1;
    const uint8_t* in = data + 1;
    const size_t length = size - 1;

    std::string path;
    if (packPlain) {
        const std::string file = packed(in, length);
        path = fuzz::writeInput(reinterpret_cast<const uint8_t*>(file.data()), file.size(), "packed.lua");
    } else {
        path = fuzz::writeInput(in, length, "input.lua");
    }
    unsigned long readLength = 0;
    Bytes read(CZHelperFunc::getFileData(path.c_str(), "rb", &readLength));
    // An empty file reads as nothing; every other packed text comes back whole.
    if (packPlain && length > 0 && (!read || readLength != length || memcmp(read.get(), in, length) != 0))
        abort();
    return 0;
}
