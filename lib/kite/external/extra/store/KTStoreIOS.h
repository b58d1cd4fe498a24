#pragma once
// The platform side of the store: the payment queue's observer and the
// products requests' delegate, the cache of loaded products and the receipt
// verification settings. It turns platform transactions into
// KTStorePaymentTransaction records for its observer (the KTStore facade)
// and, when a verification mode is set, has each purchase's receipt verified
// first. One shared instance, made on first use. Main thread only.

#include "kite/host/PaymentQueue.h"

#include <map>
#include <set>
#include <string>

namespace kite::extra {

class KTStorePaymentTransaction;
class KTStoreProductsRequestDelegate;
class KTStoreReceiptVerifyRequestIOS;
class KTStoreTransactionObserver;

class KTStoreIOS : public PaymentQueue::Observer
{
public:
    static KTStoreIOS* sharedStore();
    /// The shared instance, or null when none exists (no instance is made).
    static KTStoreIOS* existingStore();
    static void purgeSharedStore();
    ~KTStoreIOS() override;

    /// The observer (not owned) hears transactions from now on: the store
    /// starts to observe the payment queue here, so transactions that wait
    /// from an earlier start reach it rather than nobody.
    void postInitWithTransactionObserver(KTStoreTransactionObserver* observer);
    bool canMakePurchases() const;
    /// False for a product not in the cache.
    bool purchase(const std::string& productIdentifier);
    void restore();
    /// Finishes the record's platform transaction on the payment queue.
    void finishTransaction(KTStorePaymentTransaction* transaction);

    /// Answered on a later turn; while one request is pending, the delegate
    /// hears -2 at once.
    void requestProductData(const std::set<std::string>& productIdentifiers, KTStoreProductsRequestDelegate* delegate);
    /// The pending request's delegate hears -1.
    void cancelRequestProductData();
    bool isProductLoaded(const std::string& productIdentifier) const;
    /// The loaded product of that identifier, or null; valid until the cache
    /// changes (a later products answer or cleanCachedProducts).
    const PaymentQueue::Product* getProduct(const std::string& productIdentifier) const;
    void cleanCachedProducts() { m_loadedProducts.clear(); }

    int getReceiptVerifyMode() const { return m_receiptVerifyMode; }
    void setReceiptVerifyMode(int mode) { m_receiptVerifyMode = mode; }
    bool isSandbox() const { return m_bSandbox; }
    void setSandbox(bool sandbox) { m_bSandbox = sandbox; }
    const std::string& getReceiptVerifyServerUrl() const { return m_receiptVerifyServerUrl; }
    void setReceiptVerifyServerUrl(const std::string& url) { m_receiptVerifyServerUrl = url; }
    /// The store's verification service (settings of the build): its
    /// production and sandbox addresses, each ending in "/verifyReceipt".
    static void setReceiptVerifyEndpoints(const std::string& productionUrl, const std::string& sandboxUrl);

    void updatedTransactions(const std::vector<PaymentQueue::TransactionPtr>& transactions) override;

    /// Posts the receipt of a purchased transaction to the verification
    /// service or server; the transaction is reported when the answer is in.
    void verifyTransactionReceipt(const PaymentQueue::TransactionPtr& transaction);
    /// The verification's outcome: reports the transaction with the status.
    void verifyReceiptRequestFinished(const PaymentQueue::TransactionPtr& transaction, const std::string& answer);
    void verifyReceiptRequestFailed(const PaymentQueue::TransactionPtr& transaction);

private:
    KTStoreIOS() = default;

    void transactionCompleted(const PaymentQueue::TransactionPtr& transaction, int receiptVerifyStatus);
    void transactionFailed(const PaymentQueue::TransactionPtr& transaction, int receiptVerifyStatus);
    void transactionRestored(const PaymentQueue::TransactionPtr& transaction, int receiptVerifyStatus);
    KTStorePaymentTransaction* createKTStorePaymentTransaction(const PaymentQueue::TransactionPtr& transaction,
                                                               int receiptVerifyStatus) const;

    std::map<std::string, PaymentQueue::Product> m_loadedProducts;
    /// 0: no request pending.
    int m_nProductRequest = 0;
    KTStoreProductsRequestDelegate* m_pProductRequestDelegate = nullptr;
    KTStoreTransactionObserver* m_pTransactionObserver = nullptr;
    int m_receiptVerifyMode = 0;
    std::string m_receiptVerifyServerUrl;
    bool m_bSandbox = false;
};

} // namespace kite::extra
