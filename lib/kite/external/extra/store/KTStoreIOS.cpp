/*
 * Runs product requests, payments and receipt checks on top of PaymentQueue. Product answers fill
 * m_loadedProducts, from which purchase takes what it may pay for. Transactions arrive in
 * updatedTransactions; a purchased one is reported directly or, when a verify mode is set, only
 * after its receipt has been sent off and the answer judged. Results leave through the observer or
 * the request's delegate, neither of which is owned. A product request is pending exactly while
 * m_nProductRequest is not 0.
 */
#include "kite/external/extra/store/KTStoreIOS.h"

#include "kite/core/platform/ios/KTCommon.h"
#include "kite/external/extra/crypto/base64.h"
#include "kite/external/extra/store/KTStorePaymentTransaction.h"
#include "kite/external/extra/store/KTStoreProduct.h"
#include "kite/external/extra/store/KTStoreProductsRequestDelegate.h"
#include "kite/external/extra/store/KTStoreReceiptVerifyRequestIOS.h"
#include "kite/external/extra/store/KTStoreTransactionObserver.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <vector>

namespace kite::extra {

namespace {

KTStoreIOS* s_pSharedStore = nullptr;
// The endpoints live outside the object, so they outlast purgeSharedStore and can be set before
// the store exists.
std::string s_productionEndpoint;
std::string s_sandboxEndpoint;

// Receipts travel only over TLS; a loopback address (a verifier on this
// machine) is the one exception.
bool isSecureTarget(const std::string& url)
{
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (url.rfind("https://", 0) == 0)
        return true;
    for (const char* loopback : {"http://127.0.0.1", "http://localhost", "http://[::1]"}) {
        const std::string prefix = loopback;
        // The prefix must be followed by the end, a port or a path. A host such as localhostx has
        // an x there and is refused.
        if (url.rfind(prefix, 0) == 0
            && (url.size() == prefix.size() || url[prefix.size()] == ':' || url[prefix.size()] == '/'))
            return true;
    }
    return false;
}

std::string base64Of(const std::string& bytes)
{
    std::vector<char> text(static_cast<size_t>(base64EncodedLength(static_cast<int>(bytes.size()))));
    base64EncodeBinary(text.data(), reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    // The buffer is read as a C string, so base64EncodeBinary has to end its text with a zero
    // within the length computed above.
    return text.data();
}

std::string requestBody(const std::string& receipt, const char* sandboxFlag)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("receipt-data");
    writer.String(base64Of(receipt).c_str());
    // A null flag leaves the field out altogether. The flag is written as the text true or false,
    // not as a JSON boolean.
    if (sandboxFlag != nullptr) {
        writer.Key("receipt-issandbox");
        writer.String(sandboxFlag);
    }
    writer.EndObject();
    return buffer.GetString();
}

// A JSON value compared as text: strings as they are, integers in decimal.
std::string textOf(const rapidjson::Value& value)
{
    // The number 1000 and the string "1000" give the same text, so an answer may carry its
    // identifiers either way.
    if (value.IsString())
        return std::string(value.GetString(), value.GetStringLength());
    if (value.IsInt64())
        return std::to_string(value.GetInt64());
    // Reached only by integers too large for a signed 64-bit value.
    if (value.IsUint64())
        return std::to_string(value.GetUint64());
    return "";
}

bool receiptMatches(const rapidjson::Value& answer, const PaymentQueue::Transaction& transaction)
{
    const auto receipt = answer.FindMember("receipt");
    // FindMember may be called only on an object, so the type is checked before looking inside the
    // receipt.
    if (receipt == answer.MemberEnd() || !receipt->value.IsObject())
        return false;
    const auto transactionId = receipt->value.FindMember("transaction_id");
    const auto productId = receipt->value.FindMember("product_id");
    // Both identifiers have to agree, so an answer about another purchase doesn't confirm this
    // one.
    return transactionId != receipt->value.MemberEnd() && productId != receipt->value.MemberEnd()
           && textOf(transactionId->value) == transaction.identifier
           && textOf(productId->value) == transaction.productIdentifier;
}

// The verification status an answer gives (see the status constants).
int statusOfAnswer(const std::string& answer, const PaymentQueue::Transaction& transaction)
{
    rapidjson::Document document;
    document.Parse(answer.c_str());
    // The object test must precede FindMember. An empty object counts as an invalid result, like
    // text that doesn't parse.
    if (document.HasParseError() || !document.IsObject() || document.MemberCount() == 0)
        return kKTStoreReceiptVerifyStatusInvalidResult;
    const auto status = document.FindMember("status");
    // An answer without a numeric status verifies nothing.
    if (status == document.MemberEnd() || !status->value.IsInt())
        return kKTStoreReceiptVerifyStatusInvalidResult;
    // A status of 5 is handed on as 5. A status of 0 is not enough alone: without a matching
    // receipt it becomes kKTStoreReceiptVerifyStatusInvalidReceipt.
    if (status->value.GetInt() != 0)
        return status->value.GetInt();
    return receiptMatches(document, transaction) ? kKTStoreReceiptVerifyStatusOK
                                                 : kKTStoreReceiptVerifyStatusInvalidReceipt;
}

} // namespace

KTStoreIOS* KTStoreIOS::sharedStore()
{
    if (s_pSharedStore == nullptr)
        s_pSharedStore = new KTStoreIOS();
    return s_pSharedStore;
}

KTStoreIOS* KTStoreIOS::existingStore()
{
    // Unlike sharedStore this doesn't make a store, so null tells a caller that there is none at
    // the moment.
    return s_pSharedStore;
}

void KTStoreIOS::purgeSharedStore()
{
    delete s_pSharedStore;
    s_pSharedStore = nullptr;
}

KTStoreIOS::~KTStoreIOS()
{
    PaymentQueue& queue = PaymentQueue::defaultQueue();
    // The queue knows this object as an observer, and the request's callback captures it, so both
    // ties are cut before the memory goes.
    queue.removeObserver(this);
    if (m_nProductRequest != 0)
        queue.cancelProductsRequest(m_nProductRequest);
}

void KTStoreIOS::setReceiptVerifyEndpoints(const std::string& productionUrl, const std::string& sandboxUrl)
{
    s_productionEndpoint = productionUrl;
    s_sandboxEndpoint = sandboxUrl;
}

void KTStoreIOS::postInitWithTransactionObserver(KTStoreTransactionObserver* observer)
{
    // Set before joining the queue: transactions that arrive without an observer are dropped by
    // the report methods.
    m_pTransactionObserver = observer;
    PaymentQueue::defaultQueue().addObserver(this);
}

bool KTStoreIOS::canMakePurchases() const
{
    return PaymentQueue::defaultQueue().canMakePayments();
}

bool KTStoreIOS::purchase(const std::string& productIdentifier)
{
    // The payment uses the identifier from the loaded product, so nothing is queued for one that
    // no request has returned. True means only that the payment was queued; its outcome comes
    // later through updatedTransactions.
    const PaymentQueue::Product* product = getProduct(productIdentifier);
    if (product == nullptr)
        return false;
    PaymentQueue::defaultQueue().addPayment(product->identifier, 1);
    return true;
}

void KTStoreIOS::restore()
{
    PaymentQueue::defaultQueue().restoreCompletedTransactions();
}

void KTStoreIOS::finishTransaction(KTStorePaymentTransaction* transaction)
{
    if (transaction == nullptr)
        return;
    if (const PaymentQueue::TransactionPtr& platform = transaction->getTransactionWrapper().getTransaction())
        PaymentQueue::defaultQueue().finishTransaction(platform->identifier);
}

void KTStoreIOS::requestProductData(const std::set<std::string>& productIdentifiers,
                                    KTStoreProductsRequestDelegate* delegate)
{
    if (m_nProductRequest != 0) {
        // The refused caller hears at once, inside this call, while the pending request keeps its
        // own delegate.
        delegate->requestProductsFailed(-2, "KTStoreProductsRequestErrorPreviousRequestNotCompleted");
        return;
    }
    m_pProductRequestDelegate = delegate;
    // The callback has to run after requestProducts has returned: this assignment would otherwise
    // overwrite the 0 it stores and leave the store looking busy.
    m_nProductRequest = PaymentQueue::defaultQueue().requestProducts(
        productIdentifiers, [this](const std::vector<PaymentQueue::Product>& products,
                                   const std::vector<std::string>& invalid, int errorCode, const std::string& error) {
            // The delegate is copied and the pending state cleared before any report, since the
            // delegate may start the next request from within it.
            KTStoreProductsRequestDelegate* listener = m_pProductRequestDelegate;
            m_nProductRequest = 0;
            m_pProductRequestDelegate = nullptr;
            if (listener == nullptr)
                return;
            if (errorCode != 0) {
                listener->requestProductsFailed(errorCode, error);
                return;
            }
            std::vector<KTStoreProduct*> loaded;
            for (const PaymentQueue::Product& product : products) {
                // Products are stored before the delegate is told, so its listener can already
                // purchase them. Entries from earlier requests remain; the same identifier is
                // overwritten with the newer description.
                m_loadedProducts[product.identifier] = product;
                loaded.push_back(KTStoreProduct::productWithId(
                    product.identifier.c_str(), product.localizedTitle.c_str(), product.localizedDescription.c_str(),
                    static_cast<float>(product.price), product.priceLocale.c_str()));
            }
            listener->requestProductsCompleted(loaded, invalid);
        });
}

void KTStoreIOS::cancelRequestProductData()
{
    if (m_nProductRequest == 0)
        return;
    PaymentQueue::defaultQueue().cancelProductsRequest(m_nProductRequest);
    // Cleared before the delegate hears of the cancel, so it can request again from inside the
    // report. The report, code -1, is made before this method returns.
    m_nProductRequest = 0;
    KTStoreProductsRequestDelegate* listener = m_pProductRequestDelegate;
    m_pProductRequestDelegate = nullptr;
    if (listener != nullptr)
        listener->requestProductsFailed(-1, "KTStoreProductsRequestErrorCancelled");
}

bool KTStoreIOS::isProductLoaded(const std::string& productIdentifier) const
{
    return getProduct(productIdentifier) != nullptr;
}

const PaymentQueue::Product* KTStoreIOS::getProduct(const std::string& productIdentifier) const
{
    const auto found = m_loadedProducts.find(productIdentifier);
    return found != m_loadedProducts.end() ? &found->second : nullptr;
}

void KTStoreIOS::updatedTransactions(const std::vector<PaymentQueue::TransactionPtr>& transactions)
{
    for (const PaymentQueue::TransactionPtr& transaction : transactions) {
        switch (transaction->state) {
        // Only purchased transactions go through verification. Failed and restored ones are
        // reported directly with the status None, and other states are not reported.
        case PaymentQueue::kPurchased:
            if (m_receiptVerifyMode != kKTStoreReceiptVerifyModeNone)
                verifyTransactionReceipt(transaction);
            else
                transactionCompleted(transaction, kKTStoreReceiptVerifyStatusNone);
            break;
        case PaymentQueue::kFailed: transactionFailed(transaction, kKTStoreReceiptVerifyStatusNone); break;
        case PaymentQueue::kRestored: transactionRestored(transaction, kKTStoreReceiptVerifyStatusNone); break;
        default: break;
        }
    }
}

void KTStoreIOS::verifyTransactionReceipt(const PaymentQueue::TransactionPtr& transaction)
{
    if (transaction->state != PaymentQueue::kPurchased)
        return;
    const char* sandboxFlag = m_bSandbox ? "true" : "false";
    std::string target = m_receiptVerifyServerUrl;
    // The configured server is used only in server mode and with an address set; it alone gets the
    // sandbox flag. In sandbox with an address it receives "true"; without one the receipt goes to
    // the sandbox endpoint, where the choice of address replaces the flag.
    if (m_receiptVerifyMode != kKTStoreReceiptVerifyModeServer || target.empty()) {
        sandboxFlag = nullptr;
        target = m_bSandbox ? s_sandboxEndpoint : s_productionEndpoint;
    }
    if (!isSecureTarget(target)) {
        KTLog("KTStore: the receipt verification address is not https; the receipt is not sent");
        // A refused address is reported as a failed transaction, so the observer still gets an
        // outcome for the purchase.
        transactionFailed(transaction, kKTStoreReceiptVerifyStatusRequestFailed);
        return;
    }
    // The returned pointer is only tested for null. A request that did start reports back later
    // through verifyReceiptRequestFinished or verifyReceiptRequestFailed.
    if (KTStoreReceiptVerifyRequestIOS::create(transaction, target, requestBody(transaction->receipt, sandboxFlag))
        == nullptr)
        transactionFailed(transaction, kKTStoreReceiptVerifyStatusRequestFailed);
}

void KTStoreIOS::verifyReceiptRequestFinished(const PaymentQueue::TransactionPtr& transaction,
                                              const std::string& answer)
{
    // Only the OK status leads to a completed report; any other, the service's own codes included,
    // travels with the failure.
    const int status = statusOfAnswer(answer, *transaction);
    if (status == kKTStoreReceiptVerifyStatusOK)
        transactionCompleted(transaction, status);
    else
        transactionFailed(transaction, status);
}

void KTStoreIOS::verifyReceiptRequestFailed(const PaymentQueue::TransactionPtr& transaction)
{
    transactionFailed(transaction, kKTStoreReceiptVerifyStatusRequestFailed);
}

void KTStoreIOS::transactionCompleted(const PaymentQueue::TransactionPtr& transaction, int receiptVerifyStatus)
{
    // Without an observer the report is dropped, and the transaction is not finished here.
    if (m_pTransactionObserver != nullptr)
        m_pTransactionObserver->transactionCompleted(createKTStorePaymentTransaction(transaction, receiptVerifyStatus));
}

void KTStoreIOS::transactionFailed(const PaymentQueue::TransactionPtr& transaction, int receiptVerifyStatus)
{
    if (m_pTransactionObserver != nullptr)
        m_pTransactionObserver->transactionFailed(createKTStorePaymentTransaction(transaction, receiptVerifyStatus));
}

void KTStoreIOS::transactionRestored(const PaymentQueue::TransactionPtr& transaction, int receiptVerifyStatus)
{
    if (m_pTransactionObserver != nullptr)
        m_pTransactionObserver->transactionRestored(createKTStorePaymentTransaction(transaction, receiptVerifyStatus));
}

KTStorePaymentTransaction* KTStoreIOS::createKTStorePaymentTransaction(const PaymentQueue::TransactionPtr& transaction,
                                                                       int receiptVerifyStatus) const
{
    // The record carries the verify mode in force now, at the report. If the mode was changed
    // while a receipt was being checked, the new one is stored.
    return KTStorePaymentTransaction::transactionFrom(transaction, m_receiptVerifyMode, receiptVerifyStatus);
}

} // namespace kite::extra
