#include "kite/editor-support/studio/timeline/TimelineFile.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/platform/ios/KTCommon.h"

#include <rapidjson/document.h>

#include <cstdlib>
#include <memory>

namespace studio::timeline {

bool TimelineFile::read(const std::string& fileName, std::string& text)
{
    kite::KTFileUtils* files = kite::KTFileUtils::sharedFileUtils();
    const std::string fullPath = files->fullPathForFilename(fileName.c_str());
    unsigned long size = 0;
    // getFileData's buffer comes from malloc.
    const std::unique_ptr<unsigned char, decltype(&std::free)> bytes(
        files->getFileData(fullPath.c_str(), "r", &size), &std::free);
    if (bytes == nullptr) {
        kite::KTLog("The node file %s cannot be read", fileName.c_str());
        return false;
    }
    text.assign(reinterpret_cast<const char*>(bytes.get()), size);
    return true;
}

bool TimelineFile::parse(const std::string& fileName, const std::string& text, rapidjson::Document& document)
{
    // Iterative: a deeply nested hostile file cannot exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (!document.HasParseError())
        return true;
    kite::KTLog("The node file %s is no JSON document (error %d at byte %zu)", fileName.c_str(),
                static_cast<int>(document.GetParseError()), document.GetErrorOffset());
    return false;
}

} // namespace studio::timeline
