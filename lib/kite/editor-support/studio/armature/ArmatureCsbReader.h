#pragma once
// Reads an armature file in the binary editor form (.csb): the JSON form's
// document as a tree of text values. Most objects are walked member by
// member by name; the armature, the display and the colour are read by
// position, as the editor writes them.

#include <cstddef>

namespace kite::extension {

struct DataReadContext;

class ArmatureCsbReader
{
public:
    /// A buffer that is no sound binary tree with an object at its root
    /// stores nothing (with a log line).
    static void read(const unsigned char* bytes, size_t size, DataReadContext& context);
};

} // namespace kite::extension
