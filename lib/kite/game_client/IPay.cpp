/*
 * Carries one purchase from a script's table to the payment kit, and its result back to the
 * scripts and the player. pay copies what the later report needs into a purchase object, and the
 * kit's callback holds that object until payResult has run. The settings are shared by all
 * purchases: init must store them before the first pay, and payResult reads the public key from
 * them again when a result arrives.
 */
#include "kite/game_client/IPay.h"

#include "kite/core/platform/ios/KTCommon.h"
#include "kite/game_client/ScriptArguments.h"
#include "kite/game_client/Utils.h"
#include "kite/host/AlertView.h"
#include "kite/host/OperationQueue.h"
#include "kite/host/PaymentKit.h"
#include "kite/host/Thread.h"

#include <memory>

namespace kite {

namespace {

IPay::Settings s_settings;

// A missing key reads as "", so an incomplete result can still be passed to the signature check or
// put into an alert text.
std::string entryOf(const std::map<std::string, std::string>& result, const char* key)
{
    const auto found = result.find(key);
    return found != result.end() ? found->second : "";
}

void alert(const std::string& message)
{
    AlertView::showMessage("提示", message, "确定");
}

} // namespace

void IPay::init(const Settings& settings)
{
    s_settings = settings;
    PaymentKit::sharedInstance().setAppId(settings.appId);
}

void IPay::pay(const KTLuaValueDict& table)
{
    auto purchase = std::make_shared<IPay>();
    purchase->m_nLuaFun = ScriptArguments::integerOf(table, "luaFun");
    purchase->m_nGold = ScriptArguments::integerOf(table, "gold");
    // The script counts in hundredths and the order in whole units: 600 becomes 6, sent as "6".
    purchase->m_nPrice = ScriptArguments::integerOf(table, "price") / 100;
    purchase->m_sUUID = ScriptArguments::textOf(table, "payUUID").value_or("");
    purchase->m_sExorderno = ScriptArguments::textOf(table, "exorderno").value_or("");

    PaymentKit::Order order;
    order.appId = s_settings.appId;
    order.merchantPrivateKey = s_settings.merchantPrivateKey;
    order.notifyUrl = s_settings.notifyUrl;
    order.merchantOrderId = purchase->m_sExorderno;
    order.waresId = std::to_string(static_cast<int>(ScriptArguments::integerOf(table, "waresid")));
    order.price = std::to_string(static_cast<int>(purchase->m_nPrice));
    order.appUserId = ScriptArguments::textOf(table, "cppprivateinfo").value_or("");
    order.waresName = std::to_string(static_cast<int>(purchase->m_nGold)) + "金币";
    order.privateInfo = order.appUserId;

    PaymentKit::sharedInstance().startPay(
        order.transactionData(),
        [purchase](long long statusCode, const std::optional<PaymentKit::Result>& result) {
            // Off the main thread, the queued lambda copies the status and the result, since the
            // reference the kit passed may end with this callback.
            if (Thread::isMainThread())
                purchase->payResult(statusCode, result);
            else
                OperationQueue::mainQueue().addOperation(
                    [purchase, statusCode, result] { purchase->payResult(statusCode, result); });
        });
}

void IPay::payResult(long long statusCode, const std::optional<std::map<std::string, std::string>>& result) const
{
    // The result carries order and account data: only its status is logged.
    KTLog("statusCode : %lld", statusCode);
    if (statusCode == 0) {
        // An absent result counts as unverified; has_value is tested first, so an empty optional
        // is never dereferenced.
        const bool verified = result.has_value()
                              && PaymentKit::checkPayResult(entryOf(*result, PaymentKit::kTransData),
                                                            entryOf(*result, PaymentKit::kSign),
                                                            s_settings.platformPublicKey);
        if (!verified) {
            alert("支付成功，验签失败");
            return;
        }
        // Only a verified success gets here. Numbers go out as decimal text, so 100 gold is
        // reported as "100".
        KTLuaValueDict report;
        report["cmd"] = KTLuaValue::stringValue("paysus");
        report["obj"] = KTLuaValue::stringValue(std::to_string(static_cast<int>(m_nGold)));
        report["obj2"] = KTLuaValue::stringValue(m_sUUID);
        report["orderId"] = KTLuaValue::stringValue(m_sExorderno);
        report["price"] = KTLuaValue::stringValue(std::to_string(static_cast<int>(m_nPrice)));
        Utils::sendToLua(std::move(report));
        alert("支付成功");
        return;
    }
    // -1 is shown as a failure, other nonzero codes as a cancellation.
    std::string message = statusCode == -1 ? "支付失败" : "支付取消";
    if (result.has_value())
        message += ":code:" + entryOf(*result, PaymentKit::kRetCode) + "\n（" + entryOf(*result, PaymentKit::kErrorMsg)
                   + "）";
    alert(message);
}

} // namespace kite
