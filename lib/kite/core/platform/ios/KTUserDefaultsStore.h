#pragma once
// Stands in for the platform's user-defaults store (the standard domain of
// NSUserDefaults): values kept in memory as text and persisted as a property
// list, "UserDefaults.plist" under the writable path. The file is read on
// first use; synchronize() writes it (setters alone do not). The store
// outlives KTUserDefault, as the platform's store does. Main thread only.

#include <map>
#include <optional>
#include <string>

namespace kite {

class KTUserDefaultsStore
{
public:
    static KTUserDefaultsStore* standardStore();
    /// Forgets the values in memory without writing them, as the end of the
    /// process would; the next standardStore() reads the file again (from
    /// the writable path of that moment).
    static void resetStandardStore();

    /// The value's text, or nothing when the key is not set.
    std::optional<std::string> objectForKey(const std::string& key) const;
    /// Keys are at most 256 bytes (the property list's dictionary keys);
    /// a longer key, or a value holding a NUL byte (which the file's XML
    /// cannot hold), is refused with a log line. Every other value comes back
    /// from the file byte for byte.
    void setObject(const std::string& key, const std::string& value);
    /// Writes every value to the file; false (with a log line) on failure.
    bool synchronize();

    const std::string& getFilePath() const { return m_sFilePath; }

private:
    KTUserDefaultsStore();

    std::string m_sFilePath;
    std::map<std::string, std::string> m_values;
};

} // namespace kite
