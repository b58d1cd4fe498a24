/*
 * Keeps the path of one optional extra CA file and loads its certificates into a TLS context on
 * request. The path is copied out under the lock, so the file is read without holding it.
 */
#include "kite/network/KTTLSSettings.h"

#include "kite/core/platform/ios/KTCommon.h"

#include <openssl/ssl.h>

namespace kite {

KTTLSSettings* KTTLSSettings::sharedSettings()
{
    static KTTLSSettings s_settings;
    return &s_settings;
}

void KTTLSSettings::setExtraCAFile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_extraCAFile = path;
}

std::string KTTLSSettings::getExtraCAFile() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_extraCAFile;
}

bool KTTLSSettings::addExtraCAs(void* sslContext) const
{
    const std::string path = getExtraCAFile();
    if (path.empty())
        return true;
    // The store still belongs to the context and must not be freed here.
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    if (store == nullptr || X509_STORE_load_file(store, path.c_str()) != 1) {
        KTLog("KTTLSSettings: the CA file %s cannot be loaded", path.c_str());
        return false;
    }
    return true;
}

} // namespace kite
