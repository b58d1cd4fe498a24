#pragma once
// Stands in for the payment platform's kit: it takes signed orders and runs
// "the payment screens", which here are the tests (or nobody): a started
// payment waits until finishPayment gives its outcome. It also answers the
// URL handler and the supported-orientations question of the application
// delegate. Orders are signed with the merchant's RSA private key and results
// checked with the platform's public key (RSA with SHA-256 through OpenSSL;
// keys are DER in Base64 on one line). Keys and order data are never logged.
// Main thread only.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kite {

class PaymentKit
{
public:
    using Result = std::map<std::string, std::string>;
    /// The kit's call with the outcome: a status code (0 paid, -1 failed,
    /// others cancelled) and the result entries, when there are any.
    using ResultReceiver = std::function<void(long long statusCode, const std::optional<Result>& result)>;

    // Names of the result entries.
    static constexpr const char* kRetCode = "RetCode";
    static constexpr const char* kErrorMsg = "ErrorMsg";
    static constexpr const char* kTransData = "transdata";
    static constexpr const char* kSign = "sign";

    /// One order. transactionData() is the order's fields as
    /// "name=value&..." followed by "&sign=" and the Base64 signature made
    /// with merchantPrivateKey (PKCS#1); empty when that key is unusable.
    struct Order
    {
        std::string appId;
        std::string merchantPrivateKey;
        std::string notifyUrl;
        std::string merchantOrderId;
        std::string waresId;
        std::string price;
        std::string appUserId;
        std::string waresName;
        std::string privateInfo;

        std::string transactionData() const;
    };

    static PaymentKit& sharedInstance();

    void setAppId(const std::string& appId) { m_sAppId = appId; }
    const std::string& getAppId() const { return m_sAppId; }
    void setURLScheme(const std::string& scheme) { m_sURLScheme = scheme; }
    const std::string& getURLScheme() const { return m_sURLScheme; }

    /// True for a URL of the kit's scheme (the return from the platform's
    /// own application); it is taken and counted.
    bool handleOpenURL(const std::string& url);
    int handledURLCount() const { return m_nHandledURLs; }
    /// The orientations the payment screens allow (a mask of 1 << orientation):
    /// portrait and both landscapes unless set.
    unsigned supportedInterfaceOrientations() const { return m_uOrientations; }
    void setSupportedInterfaceOrientations(unsigned mask) { m_uOrientations = mask; }

    /// Starts a payment; the receiver hears its outcome once.
    void startPay(const std::string& transactionData, ResultReceiver receiver);
    /// The transaction data of the payments waiting, oldest first (tests).
    std::vector<std::string> pendingPayments() const;
    /// The oldest waiting payment ends with this outcome; false when none waits.
    bool finishPayment(long long statusCode, const std::optional<Result>& result);

    /// Whether signature (Base64) is the platform's signature over data.
    static bool checkPayResult(const std::string& data, const std::string& signature,
                               const std::string& platformPublicKey);
    /// The Base64 signature of data with a PKCS#1 private key; empty when the
    /// key is unusable. The platform's side, also used by tests.
    static std::string sign(const std::string& data, const std::string& privateKey);

private:
    PaymentKit() = default;

    struct Pending
    {
        std::string transactionData;
        ResultReceiver receiver;
    };

    std::string m_sAppId;
    std::string m_sURLScheme;
    int m_nHandledURLs = 0;
    unsigned m_uOrientations = (1 << 1) | (1 << 3) | (1 << 4);
    std::vector<Pending> m_pending;
};

} // namespace kite
