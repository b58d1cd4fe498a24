// Base64 text embedded in data files (particle textures, tile-map layers).

#include "kite/core/data/base64.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    unsigned char* out = nullptr;
    kite::base64Decode(data, static_cast<unsigned int>(size), &out);
    free(out);
    return 0;
}
