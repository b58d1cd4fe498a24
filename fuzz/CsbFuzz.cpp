// Binary studio editor files (.csb) from game folders and downloaded
// packages: the loader either refuses the file or every node reached from
// the root answers its type, name, value and children inside the buffer.

#include "kite/editor-support/studio/CsbLoader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

using kite::extension::CsbLoader;
using kite::extension::stExpCsbNode;

namespace {

size_t walk(const CsbLoader& loader, const stExpCsbNode& node)
{
    size_t sum = static_cast<size_t>(node.GetType(&loader)) + std::strlen(node.GetName(&loader)) +
                 std::strlen(node.GetValue(&loader));
    const stExpCsbNode* children = node.GetChildArray(&loader);
    for (int i = 0; i < node.GetChildNum(); ++i)
        sum += walk(loader, children[i]);
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CsbLoader loader;
    if (loader.ReadCsbBinBuff(data, size)) {
        volatile size_t sink = walk(loader, *loader.GetRootNode());
        (void)sink;
    }
    return 0;
}
