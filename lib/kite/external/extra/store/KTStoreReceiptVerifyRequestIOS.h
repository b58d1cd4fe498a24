#pragma once
// One receipt verification in flight: a JSON POST whose answer goes to the
// shared store (when it still exists). Keeps itself alive until its HTTP
// request has ended.

#include "kite/core/objects/KTObject.h"
#include "kite/host/PaymentQueue.h"
#include "kite/network/KTHTTPRequestDelegate.h"

#include <string>

namespace kite::extra {

class KTHTTPRequest;

class KTStoreReceiptVerifyRequestIOS : public KTObject, public KTHTTPRequestDelegate
{
public:
    /// Posts the JSON body to the URL and starts; null (nothing started) when
    /// the request cannot be made.
    static KTStoreReceiptVerifyRequestIOS* create(const PaymentQueue::TransactionPtr& transaction,
                                                  const std::string& url, const std::string& body);
    ~KTStoreReceiptVerifyRequestIOS() override;

    void requestFinished(KTHTTPRequest* request) override;
    void requestFailed(KTHTTPRequest* request) override;

private:
    explicit KTStoreReceiptVerifyRequestIOS(PaymentQueue::TransactionPtr transaction);

    PaymentQueue::TransactionPtr m_pTransaction;
    /// Retained.
    KTHTTPRequest* m_pRequest = nullptr;
};

} // namespace kite::extra
