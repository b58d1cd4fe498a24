// The player's recorded input file (--input), read before the game starts.

#include "app/InputScript.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kite::InputScript script;
    std::string error;
    script.parse(std::string(reinterpret_cast<const char*>(data), size), error);
    return 0;
}
