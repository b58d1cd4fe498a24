#pragma once
// The payment bridge: turns a script's purchase into an order signed for the
// payment kit, lets the kit run the payment, checks the signature of the
// kit's result with the platform's public key, reports a verified success to
// the scripts ({cmd = "paysus", obj = gold, obj2 = uuid, orderId, price}
// through the global handler of Utils) and tells the player the outcome in
// an alert. The client-side check only chooses the alert text: a real
// deployment signs orders on the merchant's server and grants gold from the
// platform's notify callback. Scripts call it through the native bridge
// under the class name "IPay". Main thread; a kit result from another thread
// is handed to it.

#include "kite/core/director/KTLuaValue.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace kite {

class IPay
{
public:
    /// The payment settings of the build; never logged.
    struct Settings
    {
        /// The merchant's application id at the payment platform.
        std::string appId;
        /// RSA private key, PKCS#1 DER in Base64.
        std::string merchantPrivateKey;
        /// The merchant server's payment-callback address.
        std::string notifyUrl;
        /// RSA public key, SubjectPublicKeyInfo DER in Base64.
        std::string platformPublicKey;
    };

    /// Keeps the settings and gives the kit the application id (at launch).
    static void init(const Settings& settings);
    /// Keys luaFun, gold, price (hundredths), payUUID, exorderno, waresid,
    /// cppprivateinfo; missing ones read as 0 or "".
    static void pay(const KTLuaValueDict& table);

    /// The kit's result for this purchase (main thread).
    void payResult(long long statusCode, const std::optional<std::map<std::string, std::string>>& result) const;

private:
    /// The script's handler, kept with the order; the report goes to the
    /// global handler, which the scripts set beforehand.
    int64_t m_nLuaFun = 0;
    int64_t m_nGold = 0;
    /// Whole currency units.
    int64_t m_nPrice = 0;
    std::string m_sUUID;
    std::string m_sExorderno;
};

} // namespace kite
