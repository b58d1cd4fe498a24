#pragma once
// In-app purchase for scripts: loads product descriptions, starts purchases
// and restores, keeps every reported transaction until the script finishes
// it, and reports products and transactions to Lua listeners (script
// handler ids) as tables. One shared instance. Main thread only.

#include "kite/core/director/KTLuaValue.h"
#include "kite/external/extra/store/KTStoreProductsRequestDelegate.h"
#include "kite/external/extra/store/KTStoreTransactionObserver.h"

#include <map>
#include <string>
#include <vector>

namespace kite::extra {

class KTStore : public KTStoreTransactionObserver, public KTStoreProductsRequestDelegate
{
public:
    static KTStore* sharedStore();
    /// Releases the platform side and deletes the facade (its listener's
    /// handler is removed and its kept transactions released).
    static void purgeSharedStore();
    ~KTStore() override;

    /// Replaces the transaction listener (removing the old handler) and
    /// starts to hear the payment queue.
    void postInitWithTransactionListener(int listener);
    bool canMakePurchases();
    /// Ignored while a request is pending. The listener hears once
    /// {products = {...}, invalidProductsId = {...}} or {errorCode, errorString}.
    void loadProducts(const std::vector<std::string>& productIds, int listener);
    void cancelLoadProducts();
    bool isProductLoaded(const char* productId);
    /// False for null or a product not loaded.
    bool purchase(const char* productId);
    void restore();
    /// Finishes and forgets a kept transaction; an unknown identifier (or
    /// null) does nothing.
    void finishTransaction(const char* transactionIdentifier);

    int getReceiptVerifyMode();
    void setReceiptVerifyMode(int mode, bool isSandbox = true);
    std::string getReceiptVerifyServerUrl();
    void setReceiptVerifyServerUrl(const char* url);

    void transactionCompleted(KTStorePaymentTransaction* transaction) override;
    void transactionFailed(KTStorePaymentTransaction* transaction) override;
    void transactionRestored(KTStorePaymentTransaction* transaction) override;
    void requestProductsCompleted(const std::vector<KTStoreProduct*>& products,
                                  const std::vector<std::string>& invalidProductsId) override;
    void requestProductsFailed(int errorCode, const std::string& errorString) override;

private:
    KTStore() = default;
    /// Keeps the record and tells the transaction listener.
    void keepAndReport(KTStorePaymentTransaction* transaction);
    void callProductsListener(const KTLuaValueDict& table);

    int m_transactionListener = 0;
    int m_productsListener = 0;
    bool m_bLoading = false;
    /// Reported and not finished, each retained.
    std::map<std::string, KTStorePaymentTransaction*> m_transactions;
};

} // namespace kite::extra
