#include "kite/network/KTTLSSettings.h"

#include "kite/core/platform/ios/KTCommon.h"

#include <curl/curl.h>
#include <openssl/ssl.h>

namespace kite {

namespace {

// libcurl's context hook (worker thread): the extra CAs join the bundle.
CURLcode onSSLContext(CURL* /*curl*/, void* sslContext, void* settings)
{
    static_cast<KTTLSSettings*>(settings)->addExtraCAs(sslContext);
    return CURLE_OK;
}

} // namespace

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

void KTTLSSettings::configureTransfer(void* curlHandle)
{
    CURL* curl = static_cast<CURL*>(curlHandle);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CAINFO, kSystemCABundle);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, onSSLContext);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, this);
}

bool KTTLSSettings::addExtraCAs(void* sslContext) const
{
    const std::string path = getExtraCAFile();
    if (path.empty())
        return true;
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    if (store == nullptr || X509_STORE_load_file(store, path.c_str()) != 1) {
        KTLog("KTTLSSettings: the CA file %s cannot be loaded", path.c_str());
        return false;
    }
    return true;
}

} // namespace kite
