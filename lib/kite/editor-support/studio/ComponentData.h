#pragma once
// What the scene reader hands to a scene component's serialize: the
// component's description in the scene file, either a JSON object or the
// members of a binary (.csb) component node with the loader that reads
// them. Exactly one of the two forms is set. ComponentFile is the part
// every component description shares: class, name and file data.

#include <rapidjson/fwd.h>

#include <string>

namespace kite::extension {

class CsbLoader;
struct stExpCsbNode;

struct ComponentData {
    /// The component's JSON object, or null.
    const rapidjson::Value* json = nullptr;
    /// The first member of the binary component node, or null.
    const stExpCsbNode* members = nullptr;
    /// How many members follow from `members`.
    int memberCount = 0;
    /// The binary scene's loader (with `members`).
    const CsbLoader* loader = nullptr;

    /// The binary member at position, or null when there are fewer members.
    const stExpCsbNode* member(int position) const;
    /// The text of the binary member at position; null when it is missing.
    const char* memberValue(int position) const;
};

/// The class, the name and the file data of a component description.
struct ComponentFile {
    std::string className;
    /// The "name" value, or the class name when there is none.
    std::string name;
    /// The path as written (unresolved); hasPath tells whether it was given.
    std::string path;
    bool hasPath = false;
    std::string plistFile;
    bool hasPlistFile = false;
    /// 0 a plain file, 1 a sprite-sheet frame, -1 when not given.
    int resourceType = -1;
    /// The description came from JSON (not binary).
    bool fromJson = false;

    /// Reads the shared part. In binary the file data is the member at
    /// fileDataPosition. False when the class name or the file data is
    /// missing, or when pathRequired and the path is.
    bool read(const ComponentData& data, int fileDataPosition, bool pathRequired);
};

} // namespace kite::extension
