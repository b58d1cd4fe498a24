// PVR textures (versions 2 and 3), plain or inside KTZ or gzip, uploaded to
// a headless GL ES 2.0 context. The first byte picks the file's suffix.

#include "FuzzSupport.h"

#include "kite/core/gl/KTTexturePVR.h"

using namespace kite;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || !fuzz::glContext())
        return 0;
    static const char* const names[] = {"input.pvr", "input.pvr.ccz", "input.pvr.gz"};
    const std::string path = fuzz::writeInput(data + 1, size - 1, names[data[0] % 3]);
    auto* pvr = new KTTexturePVR();
    // A file that does not load releases the object itself.
    if (pvr->initWithContentsOfFile(path.c_str()))
        pvr->release();
    return 0;
}
