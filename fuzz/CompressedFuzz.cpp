// zlib and gzip data and KTZ files, in memory and as files. The first byte
// picks the reader.

#include "FuzzSupport.h"

#include "kite/core/data/ZipUtils.h"

#include <cstdlib>

using namespace kite;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t* in = data + 1;
    const unsigned int length = static_cast<unsigned int>(size - 1);
    unsigned char* out = nullptr;
    switch (data[0] % 4) {
    case 0:
        ZipUtils::ktInflateMemory(in, length, &out);
        break;
    case 1:
        ZipUtils::ktInflateMemoryWithHint(in, length, &out, 16);
        break;
    case 2:
        ZipUtils::ktInflateGZipFile(fuzz::writeInput(in, length, "input.gz").c_str(), &out);
        break;
    default:
        ZipUtils::ktInflateKTZFile(fuzz::writeInput(in, length, "input.ccz").c_str(), &out);
        break;
    }
    free(out);
    return 0;
}
