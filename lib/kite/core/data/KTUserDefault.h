#pragma once
// The persistent key/value store for settings, used by the engine and by
// scripts. Values live in the platform's user-defaults store; values left in
// the legacy settings file "UserDefault.xml" (under the writable path) move
// there once: every access first looks for its key in that file, takes the
// value over and removes it, and the file is deleted once it is empty.
// Main thread only.

#include <string>

namespace kite {

class KTUserDefault
{
public:
    /// The instance, created on first use; the legacy file's path is fixed
    /// when the instance is created.
    static KTUserDefault* sharedUserDefault();
    /// Forgets the instance; the stored values stay.
    static void purgeSharedUserDefault();

    bool getBoolForKey(const char* pKey);
    bool getBoolForKey(const char* pKey, bool defaultValue);
    int getIntegerForKey(const char* pKey);
    int getIntegerForKey(const char* pKey, int defaultValue);
    float getFloatForKey(const char* pKey);
    float getFloatForKey(const char* pKey, float defaultValue);
    double getDoubleForKey(const char* pKey);
    double getDoubleForKey(const char* pKey, double defaultValue);
    std::string getStringForKey(const char* pKey);
    std::string getStringForKey(const char* pKey, const std::string& defaultValue);

    /// Setters do not write to disk; flush() does.
    void setBoolForKey(const char* pKey, bool value);
    void setIntegerForKey(const char* pKey, int value);
    void setFloatForKey(const char* pKey, float value);
    void setDoubleForKey(const char* pKey, double value);
    void setStringForKey(const char* pKey, const std::string& value);

    /// Writes the store to disk.
    void flush();

    /// Whether the legacy file can be opened for reading.
    static bool isXMLFileExist();
    static const std::string& getXMLFilePath();

private:
    KTUserDefault() = default;

    static KTUserDefault* s_pUserDefault;
    static std::string m_sFilePath;
};

} // namespace kite
