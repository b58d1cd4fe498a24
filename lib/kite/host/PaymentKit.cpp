/*
 * Builds signed order strings, keeps started payments in a first-in, first-out list until an
 * outcome is supplied, and checks signatures on results. Signing and checking work alike: a Base64
 * DER key is decoded and parsed, then used with SHA-256 over the data bytes. A key that cannot be
 * used ends in an empty string or false. The smart pointer aliases free the OpenSSL objects on
 * every return path.
 */
#include "kite/host/PaymentKit.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>

namespace kite {

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

std::string decodeBase64(const std::string& text)
{
    if (text.empty() || text.size() % 4 != 0)
        return "";
    std::string bytes(text.size() / 4 * 3, '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                       reinterpret_cast<const unsigned char*>(text.data()),
                                       static_cast<int>(text.size()));
    if (length < 0)
        return "";
    // EVP_DecodeBlock counts the padding as zero bytes.
    const size_t padding = (text.end()[-1] == '=') + (text.end()[-2] == '=');
    // For "TWE=" the decoder reports 3 bytes, one of them from the single padding sign, so 2
    // remain.
    bytes.resize(static_cast<size_t>(length) - padding);
    return bytes;
}

std::string encodeBase64(const unsigned char* bytes, size_t length)
{
    // Every started group of 3 bytes gives 4 characters, and EVP_EncodeBlock also writes a
    // terminating zero, hence the extra one: 256 bytes need 4 * 86 + 1 = 345, cut to 344
    // afterwards.
    std::string text(4 * ((length + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes, static_cast<int>(length));
    text.resize(static_cast<size_t>(written));
    return text;
}

Key privateKeyOf(const std::string& base64)
{
    const std::string der = decodeBase64(base64);
    // The d2i functions advance the pointer they are given, so they get a separate cursor while
    // der keeps owning the bytes.
    const auto* cursor = reinterpret_cast<const unsigned char*>(der.data());
    return Key(d2i_PrivateKey(EVP_PKEY_RSA, nullptr, &cursor, static_cast<long>(der.size())), EVP_PKEY_free);
}

Key publicKeyOf(const std::string& base64)
{
    const std::string der = decodeBase64(base64);
    const auto* cursor = reinterpret_cast<const unsigned char*>(der.data());
    return Key(d2i_PUBKEY(nullptr, &cursor, static_cast<long>(der.size())), EVP_PKEY_free);
}

} // namespace

std::string PaymentKit::Order::transactionData() const
{
    const std::string fields = "appid=" + appId + "&notifyurl=" + notifyUrl + "&exorderno=" + merchantOrderId
                               + "&waresid=" + waresId + "&price=" + price + "&appuserid=" + appUserId
                               + "&waresname=" + waresName + "&cpprivateinfo=" + privateInfo;
    // The signature covers exactly the fields string, in this order and without the "&sign=" part;
    // whoever checks it must use the same bytes.
    const std::string signature = sign(fields, merchantPrivateKey);
    return signature.empty() ? "" : fields + "&sign=" + signature;
}

PaymentKit& PaymentKit::sharedInstance()
{
    static PaymentKit s_kit;
    return s_kit;
}

bool PaymentKit::handleOpenURL(const std::string& url)
{
    // The text before the first colon must equal the whole scheme, case included: with scheme
    // "pay", "pay:1" is taken and "payx:1" is not.
    const size_t colon = url.find(':');
    if (m_sURLScheme.empty() || colon == std::string::npos || url.compare(0, colon, m_sURLScheme) != 0)
        return false;
    ++m_nHandledURLs;
    return true;
}

void PaymentKit::startPay(const std::string& transactionData, ResultReceiver receiver)
{
    m_pending.push_back(Pending{transactionData, std::move(receiver)});
}

std::vector<std::string> PaymentKit::pendingPayments() const
{
    std::vector<std::string> data;
    for (const Pending& pending : m_pending)
        data.push_back(pending.transactionData);
    return data;
}

bool PaymentKit::finishPayment(long long statusCode, const std::optional<Result>& result)
{
    if (m_pending.empty())
        return false;
    // The payment leaves the list before its receiver runs, so the receiver may start another
    // payment without disturbing this one.
    Pending pending = std::move(m_pending.front());
    m_pending.erase(m_pending.begin());
    if (pending.receiver)
        pending.receiver(statusCode, result);
    return true;
}

bool PaymentKit::checkPayResult(const std::string& data, const std::string& signature,
                                const std::string& platformPublicKey)
{
    const Key key = publicKeyOf(platformPublicKey);
    const std::string signatureBytes = decodeBase64(signature);
    DigestContext context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (key == nullptr || signatureBytes.empty() || context == nullptr
        || EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
        return false;
    // EVP_DigestVerify gives 1 only for a match; comparing with 1 turns both a mismatch and an
    // error into false.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signatureBytes.data()),
                            signatureBytes.size(), reinterpret_cast<const unsigned char*>(data.data()), data.size())
           == 1;
}

std::string PaymentKit::sign(const std::string& data, const std::string& privateKey)
{
    const Key key = privateKeyOf(privateKey);
    DigestContext context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // The first EVP_DigestSign call has no output buffer and only sets length to the most the
    // signature can take; the second writes the signature and sets length to the size used.
    size_t length = 0;
    if (key == nullptr || context == nullptr
        || EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1
        || EVP_DigestSign(context.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(data.data()),
                          data.size())
               != 1)
        return "";
    std::string signature(length, '\0');
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(data.data()), data.size())
        != 1)
        return "";
    return encodeBase64(reinterpret_cast<const unsigned char*>(signature.data()), length);
}

} // namespace kite
