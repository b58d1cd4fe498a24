// TGA map images of the tile-map atlas (game folders and hot updates): the
// reader gives a record whose status tells how loading went; a record that
// loaded holds exactly width x height pixels of its depth in whole bytes
// (bits beyond them do not count), which are read.

#include "FuzzSupport.h"

#include "kite/core/tilemap_nodes/tImageTGA.h"

#include <cstdlib>

using namespace kite;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tImageTGA* info = tgaLoad(fuzz::writeInput(data, size, "map.tga").c_str());
    // Null: the file reads as nothing (it is empty).
    if (info != nullptr && info->status == TGA_OK) {
        if (info->imageData == nullptr || info->width < 0 || info->height < 0)
            std::abort();
        const size_t bytes = size_t(info->width) * size_t(info->height) * (info->pixelDepth / 8);
        unsigned sum = 0;
        for (size_t i = 0; i < bytes; ++i)
            sum += info->imageData[i];
        volatile unsigned sink = sum;
        (void)sink;
    }
    tgaDestroy(info);
    return 0;
}
