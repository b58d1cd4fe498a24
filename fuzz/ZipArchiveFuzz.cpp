// Zip archives (script packages, downloaded updates): every entry is read.

#include "FuzzSupport.h"

#include "kite/core/data/KTZipFile.h"

#include <cstdlib>

using namespace kite;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (KTZipFile* zip = KTZipFile::createWithBuffer(data, size)) {
        int entries = 0;
        // An empty name ends the walk, and the counter stops it after 64 entries, so an archive
        // that lists thousands costs a bounded amount of work for one input.
        for (std::string name = zip->getFirstFilename(); !name.empty() && entries < 64;
             name = zip->getNextFilename(), ++entries) {
            unsigned long length = 0;
            free(zip->getFileData(name, &length));
        }
    }
    fuzz::endFrame();
    return 0;
}
