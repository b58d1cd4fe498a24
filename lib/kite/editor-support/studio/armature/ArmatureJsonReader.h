#pragma once
// Reads an armature file in JSON form (.json, .ExportJson) into a context:
// armatures, animations and texture frames with the file's values taken as
// they are (y up, radians), apart from the content scale on positions.
// Frame timing follows the data version of the armature read last.

#include <cstddef>

namespace kite::extension {

struct DataReadContext;

class ArmatureJsonReader
{
public:
    /// Text that is not a JSON object stores nothing (with a log line).
    static void read(const char* json, size_t length, DataReadContext& context);
};

} // namespace kite::extension
