#pragma once
// Stands in for the platform's property-list serialiser: reads XML property
// lists straight into engine objects and writes dictionaries back.
//
// Reading maps dict → KTDictionary (keys in file order), array → KTArray,
// string → KTString, integer / real / true / false → KTString of the number's
// decimal text ("3", "2.5", "1", "0"); date and data values are skipped (no
// entry). Writing maps KTDictionary → dict, KTArray → array, KTString →
// string and skips every other class and null values.
//
// Inputs come from files and downloads: anything that is not a well-formed
// property list (bad XML, unknown elements, a key without a value, numbers
// that do not parse) gives null and a log line, never a partial tree.

#include <cstddef>
#include <string>

namespace kite {

class KTDictionary;
class KTObject;

class KTPropertyListSerialization
{
public:
    /// The root value (a new KTDictionary, KTArray or KTString owned by the
    /// caller), or null when the data is malformed or its root is skipped.
    static KTObject* createObjectWithData(const char* data, size_t length);
    /// The dictionary as XML property-list text.
    static std::string dataWithDictionary(KTDictionary* dict);
};

} // namespace kite
