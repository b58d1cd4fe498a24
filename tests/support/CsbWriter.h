#pragma once
// Writes the binary twin (.csb) of a JSON document for the editor-file
// reader tests: the same tree with every value as text (numbers keep their
// JSON spelling, booleans are "1" and "0", null is ""), one object class per
// JSON object named after its "classname" member (or ""), strings shared in
// one pool, the data block stored plain or zlib-compressed. Sections stand in
// the order object classes, attributes, nodes, strings.

#include <string>

namespace kite::test {

/// Throws std::invalid_argument when the JSON does not parse or a node has
/// more than 255 children (the format's limit).
std::string csbFromJson(const std::string& json, bool compressed = false);

} // namespace kite::test
