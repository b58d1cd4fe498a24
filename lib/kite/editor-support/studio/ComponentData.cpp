/*
 * Reads the part shared by scene component descriptions into ComponentFile, whichever form the
 * scene has. JSON values are found by key and binary ones by position, through member and
 * memberValue, which turn a missing member into null. Required values are checked before any text
 * is stored, so a failed read leaves the strings as they were.
 */
#include "kite/editor-support/studio/ComponentData.h"

#include "kite/editor-support/studio/CsbLoader.h"
#include "kite/editor-support/studio/DictionaryHelper.h"

#include <rapidjson/document.h>

#include <cstdlib>

namespace kite::extension {
namespace {

/// The binary file data's members: path, plist file, resource type.
constexpr int kPathPosition = 0;
constexpr int kPlistPosition = 1;
constexpr int kResourceTypePosition = 2;

} // namespace

// Also null for a JSON description, where members is not set, so callers need to test only the
// result.
const stExpCsbNode* ComponentData::member(int position) const
{
    if (members == nullptr || loader == nullptr || position < 0 || position >= memberCount)
        return nullptr;
    return members + position;
}

const char* ComponentData::memberValue(int position) const
{
    const stExpCsbNode* node = member(position);
    return node != nullptr ? node->GetValue(loader) : nullptr;
}

bool ComponentFile::read(const ComponentData& data, int fileDataPosition, bool pathRequired)
{
    DictionaryHelper* helper = DictionaryHelper::shareHelper();
    const char* nameValue = nullptr;
    if (data.json != nullptr) {
        fromJson = true;
        const rapidjson::Value& json = *data.json;
        const char* classValue = helper->getStringValue_json(json, "classname");
        const rapidjson::Value& fileData = helper->getSubDictionary_json(json, "fileData");
        // The file data must be an object before its own keys can be looked up.
        if (classValue == nullptr || !fileData.IsObject())
            return false;
        const char* pathValue = helper->getStringValue_json(fileData, "path");
        if (pathRequired && pathValue == nullptr)
            return false;
        className = classValue;
        nameValue = helper->getStringValue_json(json, "name");
        hasPath = pathValue != nullptr;
        path = hasPath ? pathValue : "";
        const char* plistValue = helper->getStringValue_json(fileData, "plistFile");
        hasPlistFile = plistValue != nullptr;
        plistFile = hasPlistFile ? plistValue : "";
        resourceType = helper->getIntValue_json(fileData, "resourceType", -1);
    } else {
        const char* classValue = data.memberValue(1);
        const stExpCsbNode* fileData = data.member(fileDataPosition);
        if (classValue == nullptr || fileData == nullptr)
            return false;
        // Wraps the file data's children as a description of their own, so the same bounds check
        // covers them: with two children, the resource type at position 2 reads as null.
        const ComponentData file{nullptr, fileData->GetChildArray(data.loader), fileData->GetChildNum(), data.loader};
        const char* pathValue = file.memberValue(kPathPosition);
        if (pathRequired && pathValue == nullptr)
            return false;
        className = classValue;
        nameValue = data.memberValue(2);
        hasPath = pathValue != nullptr;
        path = hasPath ? pathValue : "";
        const char* plistValue = file.memberValue(kPlistPosition);
        hasPlistFile = plistValue != nullptr;
        plistFile = hasPlistFile ? plistValue : "";
        const char* typeValue = file.memberValue(kResourceTypePosition);
        // Text that is not a number gives 0 from atoi; only a missing member gives -1.
        resourceType = typeValue != nullptr ? std::atoi(typeValue) : -1;
    }
    // An empty name counts as missing too. className has to be assigned before this line, as it is
    // the fallback.
    name = nameValue != nullptr && nameValue[0] != '\0' ? nameValue : className;
    return true;
}

} // namespace kite::extension

