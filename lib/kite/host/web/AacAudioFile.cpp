#include "kite/host/AacAudioFile.h"

#include <cstdio>

namespace kite {

// The desktop decodes AAC with FFmpeg's libraries, loaded when a file opens;
// the browser build has no FFmpeg, so its AAC files are refused as unreadable.
std::unique_ptr<ExtAudioFile> AacAudioFile::open(const std::string& path)
{
    std::fprintf(stderr, "AacAudioFile: %s: AAC is not available in the browser\n", path.c_str());
    return nullptr;
}

} // namespace kite
