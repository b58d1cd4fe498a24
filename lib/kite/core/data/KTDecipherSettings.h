#pragma once
// The keys with which packed files are read: the packed-file sign and XXTEA
// key (packed scripts, property lists, images...), and the 128-bit key of
// enciphered KTZ files (KTZp). They are settings handed in at start-up (the
// script host sets the packed-file pair when its Lua stack is set up); the
// engine holds no key of its own. With none set, packed data is read as
// stored and KTZp files are refused.
//
// Set from the main thread, read from the main thread and the texture loader
// thread: every access is locked and readers get copies.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace kite {

class KTDecipherSettings
{
public:
    /// The packed-file sign and key while deciphering is enabled.
    struct PackedFileKey {
        std::string sign;
        std::string key;
    };

    static KTDecipherSettings* sharedSettings();

    /// Drops any previous pair; when the key and the sign are both non-empty
    /// keeps copies and enables deciphering of data that begins with the
    /// sign, otherwise deciphering stays off.
    void setXXTEAKeyAndSign(const char* key, int keyLength, const char* sign, int signLength);
    /// The current pair, or nothing while deciphering is off.
    std::optional<PackedFileKey> getPackedFileKey() const;
    /// For every reader of packed data (files, script chunks): when data
    /// begins with the whole sign while deciphering is on, *packed is set and
    /// the bytes after the sign are deciphered: a malloc'd buffer (the caller
    /// frees it with free()) and *plainLength, or null when they do not
    /// decipher (the caller logs it, naming the file). Data that is not
    /// packed gives null with *packed false: use it as it is.
    unsigned char* decipherIfPacked(const unsigned char* data, unsigned long length,
                                    unsigned long* plainLength, bool* packed) const;

    /// The four 32-bit parts of the KTZp key.
    void setKTZKey(uint32_t part0, uint32_t part1, uint32_t part2, uint32_t part3);
    void clearKTZKey();
    /// True and the parts in out when a KTZp key is set.
    bool getKTZKey(uint32_t out[4]) const;

private:
    mutable std::mutex m_mutex;
    std::optional<PackedFileKey> m_packedFileKey;
    bool m_bHasKTZKey = false;
    uint32_t m_aKTZKey[4] = {};
};

} // namespace kite
