/*
 * Loads a node file in two separate steps, text first and JSON second; in both, a failure becomes
 * a log line and false.
 */
#include "kite/editor-support/studio/timeline/TimelineFile.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/editor-support/studio/EditorFile.h"

#include <rapidjson/document.h>

namespace studio::timeline {

bool TimelineFile::read(const std::string& fileName, std::string& text)
{
    const kite::extension::EditorFile file(
        kite::KTFileUtils::sharedFileUtils()->fullPathForFilename(fileName.c_str()), "r");
    // Null bytes are the sign of a failed read; text then stays as the caller passed it.
    if (file.bytes() == nullptr) {
        kite::KTLog("The node file %s cannot be read", fileName.c_str());
        return false;
    }
    // The length is given explicitly, so a zero byte in the file does not end the text early.
    text.assign(reinterpret_cast<const char*>(file.bytes()), file.size());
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
