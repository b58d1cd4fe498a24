/*
 * Holds two independent keys behind one mutex and strips the sign from packed data before handing
 * the rest to XXTEA. Setters replace a key as a whole under the lock and getters copy it out, so a
 * reader on another thread never sees half of an old key and half of a new one.
 */
#include "kite/core/data/KTDecipherSettings.h"

#include "kite/external/extra/xxtea/xxtea.h"

#include <cstring>

namespace kite {

KTDecipherSettings* KTDecipherSettings::sharedSettings()
{
    static KTDecipherSettings s_settings;
    return &s_settings;
}

void KTDecipherSettings::setXXTEAKeyAndSign(const char* key, int keyLength, const char* sign,
                                            int signLength)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_packedFileKey.reset();
    if (key == nullptr || sign == nullptr || keyLength <= 0 || signLength <= 0)
        return;
    // Built from explicit lengths, so zero bytes inside the sign or key are kept.
    m_packedFileKey = PackedFileKey{std::string(sign, static_cast<size_t>(signLength)),
                                    std::string(key, static_cast<size_t>(keyLength))};
}

std::optional<KTDecipherSettings::PackedFileKey> KTDecipherSettings::getPackedFileKey() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_packedFileKey;
}

unsigned char* KTDecipherSettings::decipherIfPacked(const unsigned char* data, unsigned long length,
                                                    unsigned long* plainLength, bool* packed) const
{
    *plainLength = 0;
    *packed = false;
    // Works on a copy, so the lock is free again before the deciphering starts.
    auto key = getPackedFileKey();
    // The length test comes first so that memcmp stays inside the data and the subtraction below
    // cannot wrap: a 4-byte sign on 20 bytes leaves 16 to decipher.
    if (!key || data == nullptr || length < key->sign.size()
        || memcmp(data, key->sign.data(), key->sign.size()) != 0)
        return nullptr;
    *packed = true;
    uint32_t n = 0;
    unsigned char* plain = xxtea_decrypt(data + key->sign.size(), static_cast<uint32_t>(length - key->sign.size()),
                                         reinterpret_cast<const unsigned char*>(key->key.data()),
                                         static_cast<uint32_t>(key->key.size()), &n);
    *plainLength = n;
    return plain;
}

void KTDecipherSettings::setKTZKey(uint32_t part0, uint32_t part1, uint32_t part2, uint32_t part3)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_aKTZKey[0] = part0;
    m_aKTZKey[1] = part1;
    m_aKTZKey[2] = part2;
    m_aKTZKey[3] = part3;
    m_bHasKTZKey = true;
}

void KTDecipherSettings::clearKTZKey()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bHasKTZKey = false;
    for (uint32_t& part : m_aKTZKey)
        part = 0;
}

bool KTDecipherSettings::getKTZKey(uint32_t out[4]) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The flag alone tells whether a key is set; out is left untouched without one.
    if (!m_bHasKTZKey)
        return false;
    for (int i = 0; i < 4; ++i)
        out[i] = m_aKTZKey[i];
    return true;
}

} // namespace kite
