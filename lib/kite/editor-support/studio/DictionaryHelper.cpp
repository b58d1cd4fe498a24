/*
 * Reads typed values out of a rapidjson tree without ever tripping its asserts. Three file-local
 * helpers do the lookups (by key, by key with null counted as missing, by index) and answer with a
 * pointer that is null on failure. The public accessors turn such a null into the caller's default
 * or into one shared null value. Because that null value can itself be passed in as a root,
 * lookups can be chained without a check between the steps.
 */
#include "kite/editor-support/studio/DictionaryHelper.h"

#include "kite/core/objects/KTSaturate.h"

#include <rapidjson/document.h>

#include <cstring>

namespace kite::extension {
namespace {

// Null until shareHelper makes the instance and again after purgeDictionaryHelper.
DictionaryHelper* s_sharedHelper = nullptr;

// A default-constructed Value is JSON null. It is a function static, so the reference handed out
// for a failed lookup stays valid even after the helper is purged.
const rapidjson::Value& nullValue()
{
    static const rapidjson::Value s_null;
    return s_null;
}

/// The first member named key (compared by length and bytes), or null.
const rapidjson::Value* findMember(const rapidjson::Value& root, const char* key)
{
    // The type test has to come first: MemberBegin asserts on anything but an object.
    if (!root.IsObject() || key == nullptr)
        return nullptr;
    // strlen ends at the first NUL while a JSON name may contain one: a three-byte name a, NUL, b
    // is not matched by the key "a", since the lengths 3 and 1 differ.
    const rapidjson::SizeType length = static_cast<rapidjson::SizeType>(std::strlen(key));
    for (auto it = root.MemberBegin(); it != root.MemberEnd(); ++it) {
        const rapidjson::Value& name = it->name;
        if (name.GetStringLength() == length && std::memcmp(name.GetString(), key, length) == 0)
            return &it->value;
    }
    return nullptr;
}

/// A member that is present and not null, or null.
const rapidjson::Value* presentMember(const rapidjson::Value& root, const char* key)
{
    // The first match decides: in {"x":null,"x":5} the key x counts as missing, the 5 is not
    // looked for.
    const rapidjson::Value* value = findMember(root, key);
    return value != nullptr && !value->IsNull() ? value : nullptr;
}

const rapidjson::Value* element(const rapidjson::Value& array, int idx)
{
    // Size() asserts on a non-array, so that test leads. With three elements 0 to 2 pass, while -1
    // and 3 give null.
    if (!array.IsArray() || idx < 0 || static_cast<rapidjson::SizeType>(idx) >= array.Size())
        return nullptr;
    return &array[static_cast<rapidjson::SizeType>(idx)];
}

// The caller must have checked IsNumber, as GetDouble asserts otherwise. Going through double,
// which holds each 32-bit int exactly, lets 12 and 12.0 both give 12; GetInt would assert on the
// second.
int toInt(const rapidjson::Value& number)
{
    return kite::ktSaturate<int>(number.GetDouble());
}

} // namespace

DictionaryHelper* DictionaryHelper::shareHelper()
{
    if (s_sharedHelper == nullptr)
        s_sharedHelper = new DictionaryHelper();
    return s_sharedHelper;
}

// Pointers obtained earlier from shareHelper dangle after this. Without an instance it does
// nothing.
void DictionaryHelper::purgeDictionaryHelper()
{
    delete s_sharedHelper;
    s_sharedHelper = nullptr;
}

const rapidjson::Value& DictionaryHelper::getSubDictionary_json(const rapidjson::Value& root, const char* key)
{
    // findMember is enough here: a stored null and a missing key both reach the caller as a null
    // value.
    const rapidjson::Value* value = findMember(root, key);
    return value != nullptr ? *value : nullValue();
}

const rapidjson::Value& DictionaryHelper::getSubDictionary_json(const rapidjson::Value& root, const char* key,
                                                                 int idx)
{
    // If key is missing, the inner call yields the null value, which is no array, so the outer
    // call yields the null value too.
    return getSubDictionary_json(getSubDictionary_json(root, key), idx);
}

const rapidjson::Value& DictionaryHelper::getSubDictionary_json(const rapidjson::Value& root, int idx)
{
    const rapidjson::Value* value = element(root, idx);
    return value != nullptr ? *value : nullValue();
}

const rapidjson::Value& DictionaryHelper::getDictionaryFromArray_json(const rapidjson::Value& root,
                                                                       const char* key, int idx)
{
    return getSubDictionary_json(root, key, idx);
}

int DictionaryHelper::getIntValue_json(const rapidjson::Value& root, const char* key, int def)
{
    const rapidjson::Value* value = presentMember(root, key);
    // The type is not converted: the string "5" gives def, not 5.
    return value != nullptr && value->IsNumber() ? toInt(*value) : def;
}

float DictionaryHelper::getFloatValue_json(const rapidjson::Value& root, const char* key, float def)
{
    const rapidjson::Value* value = presentMember(root, key);
    return value != nullptr && value->IsNumber() ? static_cast<float>(value->GetDouble()) : def;
}

bool DictionaryHelper::getBooleanValue_json(const rapidjson::Value& root, const char* key, bool def)
{
    const rapidjson::Value* value = presentMember(root, key);
    // Unlike the other getters, a wrong type does not fall back to def: with def true, a member
    // holding 1 still gives false.
    return value != nullptr ? value->IsTrue() : def;
}

const char* DictionaryHelper::getStringValue_json(const rapidjson::Value& root, const char* key, const char* def)
{
    const rapidjson::Value* value = presentMember(root, key);
    return value != nullptr && value->IsString() ? value->GetString() : def;
}

int DictionaryHelper::getArrayCount_json(const rapidjson::Value& root, const char* key, int def)
{
    const rapidjson::Value* value = presentMember(root, key);
    if (value == nullptr)
        return def;
    if (value->IsArray())
        return static_cast<int>(value->Size());
    // For {"a":{"x":1,"y":2}} the key a gives 2.
    if (value->IsObject())
        return static_cast<int>(value->MemberCount());
    return def;
}

float DictionaryHelper::getFloatValueFromArray_json(const rapidjson::Value& root, const char* key, int idx,
                                                    float def)
{
    const rapidjson::Value* array = presentMember(root, key);
    // element does the array and range checks, so a member of another type ends in def as well.
    const rapidjson::Value* value = array != nullptr ? element(*array, idx) : nullptr;
    return value != nullptr && value->IsNumber() ? static_cast<float>(value->GetDouble()) : def;
}

const char* DictionaryHelper::getStringValueFromArray_json(const rapidjson::Value& root, const char* key, int idx,
                                                           const char* def)
{
    const rapidjson::Value* array = presentMember(root, key);
    const rapidjson::Value* value = array != nullptr ? element(*array, idx) : nullptr;
    return value != nullptr && value->IsString() ? value->GetString() : def;
}

bool DictionaryHelper::checkObjectExist_json(const rapidjson::Value& root)
{
    // Suited to testing a getSubDictionary_json result, where a failed lookup shows up as null.
    return !root.IsNull();
}

bool DictionaryHelper::checkObjectExist_json(const rapidjson::Value& root, const char* key)
{
    // For {"a":null} this is true, though the one-argument form is false for the value fetched
    // under a.
    return findMember(root, key) != nullptr;
}

bool DictionaryHelper::checkObjectExist_json(const rapidjson::Value& root, int idx)
{
    return element(root, idx) != nullptr;
}

} // namespace kite::extension
