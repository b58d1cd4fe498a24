#pragma once
// The accessors through which every editor JSON document is read: a member
// by key (or an element by index) with a caller-given default for a value
// that is missing, null or of another JSON type. Editor files come from
// outside (hot update delivers them), so every access checks the value's
// type first: rapidjson's own accessors assert on a mismatch. A member name
// is matched by length and bytes; with duplicate keys the first one counts.
// Stateless; a singleton only so that the readers can reach it.

#include <rapidjson/fwd.h>

namespace kite::extension {

class DictionaryHelper
{
public:
    /// Made on the first call; a call after purgeDictionaryHelper makes a new one.
    static DictionaryHelper* shareHelper();
    static void purgeDictionaryHelper();

    /// root[key], or the shared null value when root is no object or lacks key.
    const rapidjson::Value& getSubDictionary_json(const rapidjson::Value& root, const char* key);
    /// root[key][idx], or the null value when either step does not exist.
    const rapidjson::Value& getSubDictionary_json(const rapidjson::Value& root, const char* key, int idx);
    /// root[idx], or the null value when root is no array or idx is outside it.
    const rapidjson::Value& getSubDictionary_json(const rapidjson::Value& root, int idx);
    const rapidjson::Value& getDictionaryFromArray_json(const rapidjson::Value& root, const char* key, int idx);

    /// A number member as an int (fractions truncated, saturated at the
    /// int range); def for anything else.
    int getIntValue_json(const rapidjson::Value& root, const char* key, int def = 0);
    /// A number member (integral or not) as a float; def for anything else.
    float getFloatValue_json(const rapidjson::Value& root, const char* key, float def = 0.0f);
    /// A present member is true only when it is the literal true (numbers and
    /// strings read false); def when missing or null.
    bool getBooleanValue_json(const rapidjson::Value& root, const char* key, bool def = false);
    /// A string member (a pointer into the document, valid while it lives);
    /// def for anything else.
    const char* getStringValue_json(const rapidjson::Value& root, const char* key, const char* def = nullptr);
    /// The element count of an array member (member count of an object); def
    /// for anything else.
    int getArrayCount_json(const rapidjson::Value& root, const char* key, int def = 0);
    /// Element idx of the array member key as a float; def when it is missing
    /// or no number.
    float getFloatValueFromArray_json(const rapidjson::Value& root, const char* key, int idx, float def = 0.0f);
    /// Element idx of the array member key as a string; def when it is
    /// missing or no string.
    const char* getStringValueFromArray_json(const rapidjson::Value& root, const char* key, int idx,
                                             const char* def = nullptr);

    /// Whether root is not null.
    bool checkObjectExist_json(const rapidjson::Value& root);
    /// Whether root is an object with a member named key (even a null one).
    bool checkObjectExist_json(const rapidjson::Value& root, const char* key);
    /// Whether root is an array with an element at idx.
    bool checkObjectExist_json(const rapidjson::Value& root, int idx);

private:
    DictionaryHelper() = default;
};

} // namespace kite::extension
