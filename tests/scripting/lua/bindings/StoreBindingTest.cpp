// The store from scripts against the payment queue's stand-in and a
// loopback verifier: a confirmed receipt, receipts with zero bytes, restores
// with their original purchase, cancelled and failed product requests, and
// the refusal to send receipts over plain HTTP to another host.

#include "BindingTest.h"

#include "kite/external/extra/store/KTStore.h"
#include "kite/external/extra/store/KTStoreIOS.h"
#include "kite/host/OperationQueue.h"
#include "kite/host/PaymentQueue.h"
#include "network/NetworkTestSupport.h"

#include <gtest/gtest.h>

#include <mutex>

namespace kite::test {
namespace {

// Fixture for store tests: each starts with a purged queue holding two products, "gem", whose
// purchase succeeds, and "bad", whose purchase fails with code 5. The scripts share the globals
// store, heard and result, which the tests poll.
class StoreBindingTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        PaymentQueue& queue = PaymentQueue::defaultQueue();
        queue.reset();
        // The explicit length 7 keeps the zero byte in the receipt; built from the literal alone,
        // the string would end after "r".
        queue.addProduct({"gem", "Gems", "A bag of gems", 0.99, "en_US"},
                         {PaymentQueue::kPurchased, 0, "", std::string("r\0ceipt", 7)});
        queue.addProduct({"bad", "Bad", "", 1.99, "en_US"}, {PaymentQueue::kFailed, 5, "Payment refused", ""});
        // load clears result before it asks, so waiting for result ~= nil cannot be satisfied by
        // the answer to an earlier request.
        run("store = KTStore:sharedStore() heard = {}\n"
            "store:postInitWithTransactionListener(function(e) heard[#heard + 1] = e.transaction end)\n"
            "function load(ids) result = nil store:loadProducts(ids, function(r) result = r end) end");
    }

    // The store, endpoints and payment queue are shared by the whole process, so each is put back
    // here. The drain comes before the base's TearDown, so that work this test left queued does
    // not run in the next one.
    void TearDown() override
    {
        extra::KTStore::purgeSharedStore();
        extra::KTStoreIOS::setReceiptVerifyEndpoints("", "");
        PaymentQueue::defaultQueue().reset();
        OperationQueue::drainMainQueue();
        BindingTest::TearDown();
    }

    /// Frames (draining the main queue, as the run loop does) until the Lua
    /// condition holds.
    bool until(const std::string& condition)
    {
        // Draining before the check lets a callback queued during the frame count at once. eval
        // gives text, so a condition has to yield the boolean true; a merely truthy value would
        // not end the wait.
        return runFramesUntil([&] {
            OperationQueue::drainMainQueue();
            return eval(condition) == "true";
        });
    }
};

TEST_F(StoreBindingTest, AConfirmedReceiptGivesStatusZeroAndReachesTheScriptWhole)
{
    // The handler runs on a server thread while the test reads posted on its own, hence the mutex
    // around both accesses.
    LoopbackServer<httplib::Server> server;
    std::mutex mutex;
    std::string posted;
    server.server().Post("/verifyReceipt", [&](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard<std::mutex> lock(mutex);
        posted = request.body;
        // The queue numbers its transactions from 1 after a reset.
        response.set_content(R"({"status":0,"receipt":{"transaction_id":"1","product_id":"gem"}})", "application/json");
    });
    server.start();
    // The first address is under .invalid, a reserved domain that does not resolve, so only a
    // request to the second, the sandbox one, can reach the server above.
    extra::KTStoreIOS::setReceiptVerifyEndpoints("https://store.invalid/verifyReceipt",
                                                 "http://127.0.0.1:" + std::to_string(server.port()) + "/verifyReceipt");
    run("load({'gem'})");
    ASSERT_TRUE(until("result ~= nil"));
    EXPECT_EQ("nil", eval("result.invalidProductsId"));
    EXPECT_EQ("gem Gems A bag of gems en_US", eval("local p = result.products[1]; p.productIdentifier .. ' ' .. "
                                                   "p.localizedTitle .. ' ' .. p.localizedDescription .. ' ' .. p.priceLocale"));
    // Mode 1 without the second argument selects the sandbox service.
    run("store:setReceiptVerifyMode(KTStoreReceiptVerifyModeDevice) assert(store:purchase('gem'))");
    ASSERT_TRUE(until("#heard == 1"));
    EXPECT_EQ("purchased 0 1", eval("heard[1].state .. ' ' .. heard[1].receiptVerifyStatus .. ' ' .. heard[1].receiptVerifyMode"));
    // Lua's # counts bytes, zeros included, so a receipt cut at the zero byte would give 1 instead
    // of 7.
    EXPECT_EQ("7 true", eval("#heard[1].receipt .. ' ' .. tostring(heard[1].receipt == 'r\\0ceipt')"));
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The seven receipt bytes in Base64: two groups of three give "cgBj" and "ZWlw", and the
        // single byte left over gives "dA==". The zero byte is the "gB" part of the first group.
        EXPECT_EQ(R"({"receipt-data":"cgBjZWlwdA=="})", posted);
    }
    for (int i = 0; i < 3; ++i)
        runFrame();
}

TEST_F(StoreBindingTest, RestoresCarryTheOriginalPurchaseAndFailuresTheirError)
{
    run("load({'gem', 'bad'})");
    ASSERT_TRUE(until("result ~= nil"));
    run("store:purchase('gem') store:purchase('bad')");
    ASSERT_TRUE(until("#heard == 2"));
    // Transactions arrive in the order of the purchases, so heard[2] is "bad". Its status stays
    // -1, as no receipt was there to verify.
    EXPECT_EQ("failed 5 Payment refused -1", eval("local t = heard[2]; t.state .. ' ' .. t.errorCode .. ' ' .. "
                                                  "t.errorString .. ' ' .. t.receiptVerifyStatus"));
    EXPECT_EQ("nil", eval("heard[2].receipt"));
    // The first purchase is finished before the restore, yet the restored transaction still refers
    // to it as its original.
    run("store:finishTransaction(heard[1].transactionIdentifier) store:restore()");
    ASSERT_TRUE(until("#heard == 3"));
    EXPECT_EQ("restored gem", eval("heard[3].state .. ' ' .. heard[3].productIdentifier"));
    EXPECT_EQ("true purchased", eval("tostring(heard[3].originalTransaction.transactionIdentifier == "
                                     "heard[1].transactionIdentifier) .. ' ' .. heard[3].originalTransaction.state"));
}

TEST_F(StoreBindingTest, LoadedProductsServePurchasesAndFinishedTransactionsAreNotReportedAgain)
{
    // The queue has no product "none", so the request mixes a known and an unknown identifier; the
    // latter has to give a null product below.
    run("load({'gem', 'none'})");
    ASSERT_TRUE(until("result ~= nil"));
    const extra::KTStoreIOS* platform = extra::KTStoreIOS::sharedStore();
    const PaymentQueue::Product* gem = platform->getProduct("gem");
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem->localizedTitle, "Gems");
    EXPECT_DOUBLE_EQ(gem->price, 0.99);
    EXPECT_EQ(platform->getProduct("none"), nullptr);

    run("assert(store:purchase('gem')) assert(store:purchase('gem'))");
    ASSERT_TRUE(until("#heard == 2"));
    // The identifier goes into a global of its own because heard is replaced below.
    run("kept = heard[2].transactionIdentifier store:finishTransaction(heard[1].transactionIdentifier)");
    // The next start of the application hears only what was not finished.
    extra::KTStore::purgeSharedStore();
    run("store = KTStore:sharedStore() heard = {}\n"
        "store:postInitWithTransactionListener(function(e) heard[#heard + 1] = e.transaction end)");
    ASSERT_TRUE(until("#heard == 1"));
    // The extra frames give a wrongly repeated report time to arrive; checking right after the
    // first one would miss it.
    for (int i = 0; i < 3; ++i)
        runFrame();
    OperationQueue::drainMainQueue();
    EXPECT_EQ("1 true", eval("#heard .. ' ' .. tostring(heard[1].transactionIdentifier == kept)"));
    EXPECT_EQ("false", eval("tostring(store:purchase('gem'))")) << "the new start has loaded no product";
}

TEST_F(StoreBindingTest, CancelledAndFailedProductRequestsReachTheListenerOnce)
{
    // No frame runs between the cancel and the check: the listener is called before
    // cancelLoadProducts returns.
    run("load({'gem'}) store:cancelLoadProducts()");
    EXPECT_EQ("-1 KTStoreProductsRequestErrorCancelled", eval("result.errorCode .. ' ' .. result.errorString"));
    run("load({'gem'})");
    ASSERT_TRUE(until("result ~= nil"));
    EXPECT_EQ("1", eval("#result.products")) << "the next request works";
    PaymentQueue::defaultQueue().failNextProductsRequest(5, "Cannot connect");
    run("load({'gem'})");
    ASSERT_TRUE(until("result ~= nil"));
    EXPECT_EQ("5 Cannot connect", eval("result.errorCode .. ' ' .. result.errorString"));
    // A nil identifier is answered with false and raises no Lua error.
    EXPECT_EQ("false false", eval("tostring(store:isProductLoaded(nil)) .. ' ' .. tostring(store:purchase(nil))"));
}

TEST_F(StoreBindingTest, ReceiptsAreNotSentOverPlainHTTPToAnotherHost)
{
    // Both addresses are plain HTTP to a host other than loopback, so the refusal does not depend
    // on which service the mode selects.
    extra::KTStoreIOS::setReceiptVerifyEndpoints("http://store.example/verifyReceipt", "http://store.example/verifyReceipt");
    run("load({'gem'})");
    ASSERT_TRUE(until("result ~= nil"));
    run("store:setReceiptVerifyMode(KTStoreReceiptVerifyModeDevice, false) store:purchase('gem')");
    ASSERT_TRUE(until("#heard == 1"));
    // The purchase itself still counts as purchased; the refusal shows only in the verify status.
    EXPECT_EQ("purchased -3", eval("heard[1].state .. ' ' .. heard[1].receiptVerifyStatus"));
    EXPECT_EQ("1 -5", eval("store:getReceiptVerifyMode() .. ' ' .. KTStoreReceiptVerifyStatusUnknownError"));
}

} // namespace
} // namespace kite::test
