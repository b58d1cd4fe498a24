#pragma once
// Reading a node file for the node reader and the timeline action cache:
// the whole file through the search paths, and its JSON document. Node files
// come from outside (hot update delivers them): a failure is a log line and
// a false result, never a crash.

#include <rapidjson/fwd.h>

#include <string>

namespace studio::timeline {

class TimelineFile
{
public:
    /// The file found through the search paths, as text; false (with a log
    /// line) when it cannot be read.
    static bool read(const std::string& fileName, std::string& text);
    /// Parses text into document; false (with a log line naming fileName)
    /// when it is no JSON.
    static bool parse(const std::string& fileName, const std::string& text, rapidjson::Document& document);
};

} // namespace studio::timeline
