// The payment bridge over the payment kit's stand-in: orders built and
// signed from the script's table, results checked with the platform's key,
// the report and the alert each outcome gives.

#include "scripting/lua/LuaTest.h"

#include "kite/game_client/IPay.h"
#include "kite/game_client/Utils.h"
#include "kite/host/AlertView.h"
#include "kite/host/OperationQueue.h"
#include "kite/host/PaymentKit.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <memory>
#include <thread>

namespace kite::test {
namespace {

std::string base64(const unsigned char* bytes, int length)
{
    // Base64 turns every 3 bytes, or part of them, into 4 characters, and EVP_EncodeBlock() adds a
    // NUL. For 4 bytes that is 9 characters of room; the returned length of 8 then cuts the NUL
    // off.
    std::string text(4 * ((length + 2) / 3) + 1, '\0');
    text.resize(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes, length));
    return text;
}

/// An RSA key pair as the settings hold it: PKCS#1 private key and
/// SubjectPublicKeyInfo public key, each DER in Base64.
struct KeyPair
{
    std::string privateKey;
    std::string publicKey;

    static KeyPair generate()
    {
        std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_RSA_gen(1024), EVP_PKEY_free);
        KeyPair pair;
        unsigned char* der = nullptr;
        int length = i2d_PrivateKey(key.get(), &der);
        pair.privateKey = base64(der, length);
        OPENSSL_free(der);
        // With a null pointer i2d allocates the buffer itself, and OPENSSL_free() must release it.
        // Without this reset the second call would write into the buffer just freed.
        der = nullptr;
        length = i2d_PUBKEY(key.get(), &der);
        pair.publicKey = base64(der, length);
        OPENSSL_free(der);
        return pair;
    }
};

// Key generation is slow: one pair per role for the whole suite.
const KeyPair& merchantKeys()
{
    // Made on first use and kept until the program ends, so the returned reference stays valid
    // across tests.
    static const KeyPair pair = KeyPair::generate();
    return pair;
}

const KeyPair& platformKeys()
{
    // A different pair from the merchant's, so a result signed with the wrong role's key fails its
    // check.
    static const KeyPair pair = KeyPair::generate();
    return pair;
}

class PaymentTest : public LuaTest
{
protected:
    void SetUp() override
    {
        LuaTest::SetUp();
        // The queue and the payment kit are shared by all tests. Left-over work is run and waiting
        // payments are finished until none is left, before the handler is set, so nothing old gets
        // into reports.
        OperationQueue::drainMainQueue();
        while (PaymentKit::sharedInstance().finishPayment(1, std::nullopt)) {
        }
        IPay::init({"3000812345", merchantKeys().privateKey, "http://merchant.example/notify", platformKeys().publicKey});
        // The handler appends each report to a global Lua table, which the tests read through
        // evaluate().
        run("reports = {} KTLuaObjcBridge.callStaticMethod('Utils', 'setLuaHandler', "
            "{function(t) reports[#reports + 1] = t end})");
    }

    void TearDown() override
    {
        // The handler belongs to this test's Lua state, so it is dropped before the base class
        // cleans up.
        Utils::setLuaHandler(0);
        AlertView::dismiss();
        LuaTest::TearDown();
    }

    void pay()
    {
        run("KTLuaObjcBridge.callStaticMethod('IPay', 'pay', {luaFun = function() end, gold = 60, price = 650, "
            "payUUID = 'uuid-1', exorderno = 'order-9', waresid = 3, cppprivateinfo = 'player-42'})");
    }

    /// A paid result whose signature the given key made.
    static PaymentKit::Result paidResult(const std::string& signingKey)
    {
        // The signature covers exactly this text. With the platform's private key the result
        // passes as paid; with another key it does not.
        const std::string data = "{\"exorderno\":\"order-9\",\"result\":0}";
        return {{PaymentKit::kTransData, data}, {PaymentKit::kSign, PaymentKit::sign(data, signingKey)}};
    }
};

TEST_F(PaymentTest, TheOrderIsSignedWithTheMerchantKeyAndPriceAndWareComeFromTheTable)
{
    pay();
    const std::vector<std::string> pending = PaymentKit::sharedInstance().pendingPayments();
    ASSERT_EQ(1u, pending.size());
    const std::string& data = pending.front();
    // The price of 650 in the table becomes 6 in the order: it is divided by 100 and the rest
    // dropped. The ware's name is made from the gold amount, 60.
    const std::string fields = "appid=3000812345&notifyurl=http://merchant.example/notify&exorderno=order-9"
                               "&waresid=3&price=6&appuserid=player-42&waresname=60金币&cpprivateinfo=player-42";
    // rfind() with position 0 looks only at the start, so this is a prefix test.
    ASSERT_EQ(0u, data.rfind(fields + "&sign=", 0)) << data;
    // The 6 skips "&sign="; everything after it is the signature.
    const std::string signature = data.substr(fields.size() + 6);
    EXPECT_TRUE(PaymentKit::checkPayResult(fields, signature, merchantKeys().publicKey));
    // One added character must break the signature, and a key that cannot be read gives false
    // rather than a crash.
    EXPECT_FALSE(PaymentKit::checkPayResult(fields + "x", signature, merchantKeys().publicKey));
    EXPECT_FALSE(PaymentKit::checkPayResult(fields, signature, "not a key"));
}

TEST_F(PaymentTest, AVerifiedPaymentIsReportedAndAlerted)
{
    pay();
    ASSERT_TRUE(PaymentKit::sharedInstance().finishPayment(0, paidResult(platformKeys().privateKey)));
    // The result was finished on the main thread, so the report is there without draining the
    // queue.
    EXPECT_EQ("1", evaluate("#reports"));
    EXPECT_EQ("paysus 60 uuid-1 order-9 6 string",
              evaluate("reports[1].cmd .. ' ' .. reports[1].obj .. ' ' .. reports[1].obj2 .. ' ' .. "
                       "reports[1].orderId .. ' ' .. reports[1].price .. ' ' .. type(reports[1].price)"));
    EXPECT_EQ("提示", AlertView::lastShown().title);
    EXPECT_EQ("支付成功", AlertView::lastShown().message);
    EXPECT_EQ("确定", AlertView::lastShown().cancelButtonTitle);
}

TEST_F(PaymentTest, OtherOutcomesOnlyAlert)
{
    const struct {
        long long status;
        std::optional<PaymentKit::Result> result;
        const char* message;
    } cases[] = {
        {0, paidResult(merchantKeys().privateKey), "支付成功，验签失败"},
        {0, PaymentKit::Result{{PaymentKit::kTransData, "x"}, {PaymentKit::kSign, "AAAA"}}, "支付成功，验签失败"},
        {0, std::nullopt, "支付成功，验签失败"},
        {2, PaymentKit::Result{{PaymentKit::kRetCode, "2"}, {PaymentKit::kErrorMsg, "x"}}, "支付取消:code:2\n（x）"},
        {-1, std::nullopt, "支付失败"},
        {-1, PaymentKit::Result{{PaymentKit::kRetCode, "9"}, {PaymentKit::kErrorMsg, "no funds"}}, "支付失败:code:9\n（no funds）"},
        {5, std::nullopt, "支付取消"},
    };
    // Status 0 alone is not enough: a wrong key, a malformed signature or no result at all ends as
    // a failed check. Statuses 2 and 5 both read as cancelled, and a return code in the result
    // adds the code and message to the text.
    for (const auto& c : cases) {
        pay();
        ASSERT_TRUE(PaymentKit::sharedInstance().finishPayment(c.status, c.result));
        EXPECT_EQ(c.message, AlertView::lastShown().message) << c.status;
    }
    // Checked after all seven outcomes: the script hears only of verified payments.
    EXPECT_EQ("0", evaluate("#reports"));
}

TEST_F(PaymentTest, AResultFromAnotherThreadIsReportedOnTheMainThread)
{
    // Several purchases wait at once; each result goes to its own purchase.
    pay();
    run("KTLuaObjcBridge.callStaticMethod('IPay', 'pay', {gold = 10, price = 199, payUUID = 'uuid-2'})");
    // Payments finish in the order they were made, so this failure takes the first purchase and
    // the paid result goes to uuid-2.
    ASSERT_TRUE(PaymentKit::sharedInstance().finishPayment(-1, std::nullopt));
    const PaymentKit::Result paid = paidResult(platformKeys().privateKey);
    std::thread kit([&paid] { PaymentKit::sharedInstance().finishPayment(0, paid); });
    kit.join();
    // The thread has ended, yet nothing is reported: the report waits in the main queue until it
    // is drained on this thread.
    EXPECT_EQ("0", evaluate("#reports"));
    OperationQueue::drainMainQueue();
    // Gold, id and price are those of the second purchase; 199 becomes 1 by the same division.
    EXPECT_EQ("10 uuid-2 1", evaluate("reports[1].obj .. ' ' .. reports[1].obj2 .. ' ' .. reports[1].price"));
}

TEST_F(PaymentTest, ThePaymentKitTakesItsOwnURLsOnly)
{
    PaymentKit& kit = PaymentKit::sharedInstance();
    kit.setURLScheme("cn.pn306.iTamber.alipay");
    // The kit is shared and its count is never reset here, so only the difference is checked: one
    // accepted URL adds one, the two refused ones nothing.
    const int before = kit.handledURLCount();
    EXPECT_TRUE(kit.handleOpenURL("cn.pn306.iTamber.alipay://safepay/?result=1"));
    EXPECT_FALSE(kit.handleOpenURL("other://x"));
    EXPECT_FALSE(kit.handleOpenURL("no scheme"));
    EXPECT_EQ(before + 1, kit.handledURLCount());
}

} // namespace
} // namespace kite::test
