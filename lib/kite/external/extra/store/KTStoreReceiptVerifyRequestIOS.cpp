/*
 * Sends one receipt for verification and passes the outcome, with the transaction it belongs to,
 * to the shared store. create sets up the HTTP request and starts it; when that ends,
 * requestFinished or requestFailed reports to the store and gives up the object's own reference,
 * and the destructor then releases the request.
 */
#include "kite/external/extra/store/KTStoreReceiptVerifyRequestIOS.h"

#include "kite/external/extra/store/KTStoreIOS.h"
#include "kite/network/KTHTTPRequest.h"

#include <utility>

namespace kite::extra {

KTStoreReceiptVerifyRequestIOS* KTStoreReceiptVerifyRequestIOS::create(const PaymentQueue::TransactionPtr& transaction,
                                                                       const std::string& url, const std::string& body)
{
    auto* verification = new KTStoreReceiptVerifyRequestIOS(transaction);
    KTHTTPRequest* request = KTHTTPRequest::createWithUrl(verification, url.c_str(), kKTHTTPRequestMethodPOST);
    if (request == nullptr) {
        verification->release();
        return nullptr;
    }
    request->retain();
    verification->m_pRequest = request;
    request->addRequestHeader("Content-Type: application/json");
    request->setPOSTData(body.data(), static_cast<int>(body.size()));
    // The reference made here is the one the ended request gives back.
    request->start();
    return verification;
}

KTStoreReceiptVerifyRequestIOS::KTStoreReceiptVerifyRequestIOS(PaymentQueue::TransactionPtr transaction)
    : m_pTransaction(std::move(transaction))
{
}

KTStoreReceiptVerifyRequestIOS::~KTStoreReceiptVerifyRequestIOS()
{
    if (m_pRequest != nullptr)
        m_pRequest->release();
}

void KTStoreReceiptVerifyRequestIOS::requestFinished(KTHTTPRequest* request)
{
    // Uses existingStore, not sharedStore, so an answer that arrives after the store was purged is
    // dropped instead of creating a new store.
    if (KTStoreIOS* store = KTStoreIOS::existingStore())
        store->verifyReceiptRequestFinished(m_pTransaction, request->getResponseString());
    // Must stay last, as it can destroy this object along with m_pTransaction.
    release();
}

void KTStoreReceiptVerifyRequestIOS::requestFailed(KTHTTPRequest* /*request*/)
{
    if (KTStoreIOS* store = KTStoreIOS::existingStore())
        store->verifyReceiptRequestFailed(m_pTransaction);
    release();
}

} // namespace kite::extra
