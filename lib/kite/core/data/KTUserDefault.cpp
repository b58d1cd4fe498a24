/*
 * Reads and writes typed settings by key, keeping them as text in KTUserDefaultsStore while
 * emptying an older XML file one key at a time. The typed getters and setters pair a codec with
 * readValue or writeValue, and both of these first call takeLegacyText, which removes the key's
 * element from the file. A getter converts that text, stores it and synchronises; a setter
 * discards it and stores the new value, leaving synchronising to flush. The static file path is
 * filled in by sharedUserDefault, so that call comes first.
 */
#include "kite/core/data/KTUserDefault.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/data/KTNumberText.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/platform/ios/KTUserDefaultsStore.h"

#include <tinyxml2.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace kite {

namespace {

// getFileData allocates with malloc, so the buffer has to go back through free rather than delete.
struct FreeDeleter {
    void operator()(unsigned char* p) const { free(p); }
};

// The legacy settings file during one access: the parsed document and the
// key's element, if any.
class LegacySettings
{
public:
    // Entities are decoded and blanks within text are kept, so string settings carry over with
    // their spaces.
    LegacySettings() : m_document(true, tinyxml2::PRESERVE_WHITESPACE) {}

    /// Loads the file and finds the key's element; false when there is no
    /// usable file (an empty one is deleted on the way).
    bool open(const std::string& path, const char* key)
    {
        // A missing file is an ordinary case and ends here without a log line.
        if (key == nullptr || !KTUserDefault::isXMLFileExist())
            return false;
        unsigned long size = 0;
        std::unique_ptr<unsigned char, FreeDeleter> data(
            KTFileUtils::sharedFileUtils()->getFileData(path.c_str(), "rb", &size));
        if (!data) {
            KTLog("can not read xml file");
            return false;
        }
        const tinyxml2::XMLElement* root = nullptr;
        // A failed parse and a document without a root element both leave root null and share the
        // error path below.
        if (m_document.Parse(reinterpret_cast<const char*>(data.get()), size) == tinyxml2::XML_SUCCESS)
            root = m_document.RootElement();
        if (root == nullptr) {
            KTLog("read root node error");
            return false;
        }
        // With no elements left there are no settings to take over. Deleting the file makes later
        // calls stop at the existence check instead of parsing it again.
        if (root->FirstChildElement() == nullptr) {
            remove(path.c_str());
            return false;
        }
        // Fetched again because root points to const, while removal needs a mutable element. The
        // key may be absent: open still returns true and node() is then null.
        m_pNode = m_document.RootElement()->FirstChildElement(key);
        return true;
    }

    tinyxml2::XMLElement* node() const { return m_pNode; }

    /// Removes the key's element and saves the file.
    void removeNode(const std::string& path)
    {
        // DeleteChild destroys the element, so its text must be copied out before this call, as
        // takeLegacyText does. m_pNode must not be null here.
        m_document.RootElement()->DeleteChild(m_pNode);
        m_pNode = nullptr;
        if (m_document.SaveFile(path.c_str()) != tinyxml2::XML_SUCCESS)
            KTLog("KTUserDefault: cannot save %s", path.c_str());
    }

private:
    tinyxml2::XMLDocument m_document;
    // Points into m_document, which owns the element; null until open finds the key and again
    // after removeNode.
    tinyxml2::XMLElement* m_pNode = nullptr;
};

// The element's text content (its text children), "" when it has none.
std::string elementText(const tinyxml2::XMLElement* element)
{
    // Only direct text children are joined: text, a comment and more text give both texts in a
    // row, while text inside nested elements is left out.
    std::string text;
    for (const tinyxml2::XMLNode* child = element->FirstChild(); child != nullptr; child = child->NextSibling())
        if (child->ToText() != nullptr)
            text += child->Value();
    return text;
}

// Stored numbers read as true when not zero; stored text as the platform
// reads a string's boolean: leading blanks, a sign and zeros skipped, then
// Y, y, T, t or a digit 1 to 9.
bool textBoolValue(const std::string& text)
{
    // For example, a blank followed by +007 skips the blank, the sign and both zeros, stops at 7
    // and gives true; 00 runs to the end and gives false.
    size_t i = 0;
    while (i < text.size() && isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    while (i < text.size() && text[i] == '0')
        ++i;
    return i < text.size() && strchr("YyTt123456789", text[i]) != nullptr;
}

// How each kind of value is read from the legacy file, read from the store
// and written to the store.
struct BoolCodec {
    // The file's form is matched exactly, so TRUE or 1 in the file reads as false. The store uses
    // 1 and 0 instead, hence the separate fromStored.
    static bool fromLegacy(const std::string& text) { return text == "true"; }
    static bool fromStored(const std::string& text) { return textBoolValue(text); }
    static std::string toText(bool value) { return value ? "1" : "0"; }
};

struct IntegerCodec {
    // atoi reads leading digits and gives 0 when there are none: 12abc becomes 12 and abc becomes
    // 0. A value that is present but not a number therefore gives 0, not the caller's default.
    static int fromLegacy(const std::string& text) { return atoi(text.c_str()); }
    static int fromStored(const std::string& text) { return atoi(text.c_str()); }
    static std::string toText(int value) { return std::to_string(value); }
};

struct FloatCodec {
    static float fromLegacy(const std::string& text) { return static_cast<float>(atof(text.c_str())); }
    static float fromStored(const std::string& text) { return static_cast<float>(atof(text.c_str())); }
    // Writes the shortest text that reads back as the same float, so 0.1f is stored as 0.1 without
    // the extra digits of its double form.
    static std::string toText(float value) { return ktNumberText(value); }
};

struct DoubleCodec {
    static double fromLegacy(const std::string& text) { return atof(text.c_str()); }
    static double fromStored(const std::string& text) { return atof(text.c_str()); }
    static std::string toText(double value) { return ktNumberText(value); }
};

struct StringCodec {
    static std::string fromLegacy(const std::string& text) { return text; }
    static std::string fromStored(const std::string& text) { return text; }
    static std::string toText(const std::string& value) { return value; }
};

// The text of the key's element in the legacy file, removed from the file on
// the way; nothing when there is no such element or it has no text.
std::optional<std::string> takeLegacyText(const std::string& path, const char* key)
{
    LegacySettings legacy;
    if (!legacy.open(path, key) || legacy.node() == nullptr)
        return std::nullopt;
    // Both values are read before removeNode destroys the element. An element without children is
    // still removed from the file but reported as nothing, so a reader goes on to the store and
    // then to its default.
    bool hasText = legacy.node()->FirstChild() != nullptr;
    std::string text = elementText(legacy.node());
    legacy.removeNode(path);
    if (!hasText)
        return std::nullopt;
    return text;
}

// Looks in the legacy file, then in the store, then falls back to the default. A value still in
// the file therefore wins over one in the store and replaces it.
template <typename Codec, typename T>
T readValue(const std::string& path, const char* key, T defaultValue)
{
    if (key == nullptr)
        return defaultValue;
    KTUserDefaultsStore* store = KTUserDefaultsStore::standardStore();
    if (auto legacy = takeLegacyText(path, key)) {
        // Taken over: from now on the value lives in the store.
        T value = Codec::fromLegacy(*legacy);
        // Saved in the store's own form: a legacy true becomes 1, which fromStored understands.
        store->setObject(key, Codec::toText(value));
        // The element has already been taken out of the file, so the store is synchronised at once
        // instead of waiting for flush.
        store->synchronize();
        return value;
    }
    // The default is only returned, not stored, so a later call may pass a different one.
    auto stored = store->objectForKey(key);
    return stored ? Codec::fromStored(*stored) : defaultValue;
}

void writeValue(const std::string& path, const char* key, const std::string& text)
{
    if (key == nullptr)
        return;
    // Called for the removal alone. If the old element stayed in the file, the next read would
    // find it first and overwrite the value stored below.
    takeLegacyText(path, key);
    KTUserDefaultsStore::standardStore()->setObject(key, text);
}

} // namespace

KTUserDefault* KTUserDefault::s_pUserDefault = nullptr;
// Empty until sharedUserDefault first runs; purging the instance leaves it set.
std::string KTUserDefault::m_sFilePath;

KTUserDefault* KTUserDefault::sharedUserDefault()
{
    if (s_pUserDefault == nullptr) {
        // Worked out only when an instance is created, so a later change of the writable path
        // takes effect after a purge and a new sharedUserDefault call.
        m_sFilePath = KTFileUtils::sharedFileUtils()->getWritablePath() + "UserDefault.xml";
        s_pUserDefault = new KTUserDefault();
    }
    return s_pUserDefault;
}

void KTUserDefault::purgeSharedUserDefault()
{
    delete s_pUserDefault;
    s_pUserDefault = nullptr;
}

bool KTUserDefault::isXMLFileExist()
{
    // Opening for reading is the test, so a file that exists but cannot be opened counts as
    // absent.
    FILE* file = fopen(m_sFilePath.c_str(), "r");
    if (file == nullptr)
        return false;
    fclose(file);
    return true;
}

const std::string& KTUserDefault::getXMLFilePath() { return m_sFilePath; }

bool KTUserDefault::getBoolForKey(const char* pKey) { return getBoolForKey(pKey, false); }

bool KTUserDefault::getBoolForKey(const char* pKey, bool defaultValue)
{
    return readValue<BoolCodec>(m_sFilePath, pKey, defaultValue);
}

int KTUserDefault::getIntegerForKey(const char* pKey) { return getIntegerForKey(pKey, 0); }

int KTUserDefault::getIntegerForKey(const char* pKey, int defaultValue)
{
    return readValue<IntegerCodec>(m_sFilePath, pKey, defaultValue);
}

float KTUserDefault::getFloatForKey(const char* pKey) { return getFloatForKey(pKey, 0.0f); }

float KTUserDefault::getFloatForKey(const char* pKey, float defaultValue)
{
    return readValue<FloatCodec>(m_sFilePath, pKey, defaultValue);
}

double KTUserDefault::getDoubleForKey(const char* pKey) { return getDoubleForKey(pKey, 0.0); }

double KTUserDefault::getDoubleForKey(const char* pKey, double defaultValue)
{
    return readValue<DoubleCodec>(m_sFilePath, pKey, defaultValue);
}

std::string KTUserDefault::getStringForKey(const char* pKey) { return getStringForKey(pKey, ""); }

std::string KTUserDefault::getStringForKey(const char* pKey, const std::string& defaultValue)
{
    return readValue<StringCodec>(m_sFilePath, pKey, defaultValue);
}

void KTUserDefault::setBoolForKey(const char* pKey, bool value)
{
    writeValue(m_sFilePath, pKey, BoolCodec::toText(value));
}

void KTUserDefault::setIntegerForKey(const char* pKey, int value)
{
    writeValue(m_sFilePath, pKey, IntegerCodec::toText(value));
}

void KTUserDefault::setFloatForKey(const char* pKey, float value)
{
    writeValue(m_sFilePath, pKey, FloatCodec::toText(value));
}

void KTUserDefault::setDoubleForKey(const char* pKey, double value)
{
    writeValue(m_sFilePath, pKey, DoubleCodec::toText(value));
}

void KTUserDefault::setStringForKey(const char* pKey, const std::string& value)
{
    writeValue(m_sFilePath, pKey, StringCodec::toText(value));
}

// The setters stop at setObject, so this is where their changes are synchronised; one call after a
// group of writes covers them all.
void KTUserDefault::flush() { KTUserDefaultsStore::standardStore()->synchronize(); }

} // namespace kite
