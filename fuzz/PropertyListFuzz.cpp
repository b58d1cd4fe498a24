// Property lists from files and downloads; what reads back as a dictionary
// is written again and must read back.

#include "kite/core/objects/KTDictionary.h"
#include "kite/core/platform/ios/KTPropertyListSerialization.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace kite;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KTObject* root = KTPropertyListSerialization::createObjectWithData(reinterpret_cast<const char*>(data), size);
    if (auto* dict = dynamic_cast<KTDictionary*>(root)) {
        const std::string text = KTPropertyListSerialization::dataWithDictionary(dict);
        KTObject* again = KTPropertyListSerialization::createObjectWithData(text.data(), text.size());
        if (again == nullptr)
            std::abort(); // what the writer wrote must read back
        again->release();
    }
    if (root != nullptr)
        root->release();
    return 0;
}
