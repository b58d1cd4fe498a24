/*
 * Joins scripts to the platform store: calls go down to KTStoreIOS, and its reports come back as
 * tables for script handlers. A product request has a one-shot listener, and m_bLoading admits one
 * request at a time. The transaction listener stays until it is replaced, and reported
 * transactions are held by identifier until finishTransaction. Transactions are heard only after
 * postInitWithTransactionListener, and purchase needs a product that loadProducts has brought in.
 */
#include "kite/external/extra/store/KTStore.h"

#include "kite/core/director/KTLuaValue.h"
#include "kite/core/director/KTScriptCallKind.h"
#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/director/KTScriptEngineProtocol.h"
#include "kite/external/extra/store/KTStoreIOS.h"
#include "kite/external/extra/store/KTStorePaymentTransaction.h"
#include "kite/external/extra/store/KTStoreProduct.h"

#include <set>

namespace kite::extra {

namespace {

KTStore* s_pSharedStore = nullptr;

KTScriptEngineProtocol* scriptEngine()
{
    return KTScriptEngineManager::sharedManager()->getScriptEngine();
}

void removeHandler(int handler)
{
    if (handler == 0)
        return;
    // The engine is looked up at each use and may be absent, in which case there is no handler to
    // remove.
    if (KTScriptEngineProtocol* engine = scriptEngine())
        engine->removeScriptHandler(handler);
}

void callHandler(int handler, const KTLuaValueDict& table)
{
    if (handler == 0)
        return;
    const KTScriptCallKind kind("a store handler");
    if (KTScriptEngineProtocol* engine = scriptEngine())
        engine->executeTableHandler(handler, table);
}

KTLuaValueDict productTable(const KTStoreProduct& product)
{
    return {
        {"productIdentifier", KTLuaValue::stringValue(product.getProductIdentifier())},
        {"localizedTitle", KTLuaValue::stringValue(product.getLocalizedTitle())},
        {"localizedDescription", KTLuaValue::stringValue(product.getLocalizedDescription())},
        {"priceLocale", KTLuaValue::stringValue(product.getPriceLocale())},
        {"price", KTLuaValue::floatValue(product.getPrice())},
    };
}

} // namespace

KTStore* KTStore::sharedStore()
{
    if (s_pSharedStore == nullptr)
        s_pSharedStore = new KTStore();
    return s_pSharedStore;
}

void KTStore::purgeSharedStore()
{
    // The platform side goes first: it holds plain pointers to this facade as observer and
    // delegate, and its destructor leaves the queue and cancels a pending request before the
    // facade is deleted.
    KTStoreIOS::purgeSharedStore();
    delete s_pSharedStore;
    s_pSharedStore = nullptr;
}

KTStore::~KTStore()
{
    removeHandler(m_transactionListener);
    removeHandler(m_productsListener);
    for (auto& [identifier, transaction] : m_transactions)
        transaction->release();
}

void KTStore::postInitWithTransactionListener(int listener)
{
    // Registering the same id again must not remove its handler, or the listener kept below would
    // be dead.
    if (m_transactionListener != listener)
        removeHandler(m_transactionListener);
    m_transactionListener = listener;
    KTStoreIOS::sharedStore()->postInitWithTransactionObserver(this);
}

bool KTStore::canMakePurchases()
{
    return KTStoreIOS::sharedStore()->canMakePurchases();
}

void KTStore::loadProducts(const std::vector<std::string>& productIds, int listener)
{
    if (m_bLoading) {
        // The listener of an ignored call is never called: its handler goes.
        removeHandler(listener);
        return;
    }
    // Flag and listener are set before the request because KTStoreIOS may refuse it within the
    // call. That refusal ends in callProductsListener, which clears both; set afterwards, they
    // would stay set and block later loads.
    m_bLoading = true;
    m_productsListener = listener;
    // The set drops duplicates: a, b, a asks for two products.
    KTStoreIOS::sharedStore()->requestProductData(std::set<std::string>(productIds.begin(), productIds.end()), this);
}

void KTStore::cancelLoadProducts()
{
    // Nothing is cleared here: a pending request answers the cancel through requestProductsFailed,
    // which resets the state and tells the listener.
    KTStoreIOS::sharedStore()->cancelRequestProductData();
}

bool KTStore::isProductLoaded(const char* productId)
{
    return productId != nullptr && KTStoreIOS::sharedStore()->isProductLoaded(productId);
}

bool KTStore::purchase(const char* productId)
{
    return productId != nullptr && KTStoreIOS::sharedStore()->purchase(productId);
}

void KTStore::restore()
{
    KTStoreIOS::sharedStore()->restore();
}

void KTStore::finishTransaction(const char* transactionIdentifier)
{
    if (transactionIdentifier == nullptr)
        return;
    const auto found = m_transactions.find(transactionIdentifier);
    if (found == m_transactions.end())
        return;
    KTStorePaymentTransaction* transaction = found->second;
    // The pointer is read before the erase, which invalidates the iterator. The map's reference
    // now belongs to this function and keeps the object alive through the platform call until the
    // release.
    m_transactions.erase(found);
    KTStoreIOS::sharedStore()->finishTransaction(transaction);
    transaction->release();
}

int KTStore::getReceiptVerifyMode()
{
    return KTStoreIOS::sharedStore()->getReceiptVerifyMode();
}

void KTStore::setReceiptVerifyMode(int mode, bool isSandbox)
{
    KTStoreIOS* store = KTStoreIOS::sharedStore();
    store->setReceiptVerifyMode(mode);
    store->setSandbox(isSandbox);
}

std::string KTStore::getReceiptVerifyServerUrl()
{
    return KTStoreIOS::sharedStore()->getReceiptVerifyServerUrl();
}

void KTStore::setReceiptVerifyServerUrl(const char* url)
{
    // A std::string cannot be built from null, so null is passed on as an empty address.
    KTStoreIOS::sharedStore()->setReceiptVerifyServerUrl(url != nullptr ? url : "");
}

void KTStore::transactionCompleted(KTStorePaymentTransaction* transaction)
{
    keepAndReport(transaction);
}

void KTStore::transactionFailed(KTStorePaymentTransaction* transaction)
{
    // Failed transactions are kept as well, so the script has to finish them like completed ones.
    keepAndReport(transaction);
}

void KTStore::transactionRestored(KTStorePaymentTransaction* transaction)
{
    keepAndReport(transaction);
}

void KTStore::keepAndReport(KTStorePaymentTransaction* transaction)
{
    // Retained before the old entry is released: if the same object is reported twice, releasing
    // first could destroy it.
    transaction->retain();
    // A new identifier gets a null entry here, so only a repeated one has something to release.
    // The reference isn't used after the handler call, during which the script may finish the
    // transaction and erase the entry.
    KTStorePaymentTransaction*& kept = m_transactions[transaction->getTransactionIdentifier()];
    if (kept != nullptr)
        kept->release();
    kept = transaction;
    callHandler(m_transactionListener, {{"transaction", KTLuaValue::dictValue(transaction->toLuaDict())}});
}

void KTStore::requestProductsCompleted(const std::vector<KTStoreProduct*>& products,
                                       const std::vector<std::string>& invalidProductsId)
{
    KTLuaValueArray productTables;
    for (const KTStoreProduct* product : products)
        productTables.push_back(KTLuaValue::dictValue(productTable(*product)));
    KTLuaValueDict table{{"products", KTLuaValue::arrayValue(productTables)}};
    // The key is left out when no identifier was refused, so a script has to allow for its
    // absence.
    if (!invalidProductsId.empty()) {
        KTLuaValueArray invalid;
        for (const std::string& identifier : invalidProductsId)
            invalid.push_back(KTLuaValue::stringValue(identifier));
        table["invalidProductsId"] = KTLuaValue::arrayValue(invalid);
    }
    callProductsListener(table);
}

void KTStore::requestProductsFailed(int errorCode, const std::string& errorString)
{
    callProductsListener(
        {{"errorCode", KTLuaValue::intValue(errorCode)}, {"errorString", KTLuaValue::stringValue(errorString)}});
}

void KTStore::callProductsListener(const KTLuaValueDict& table)
{
    // Cleared before the call, so that the listener may load again.
    const int listener = m_productsListener;
    m_productsListener = 0;
    m_bLoading = false;
    callHandler(listener, table);
    // The local id matters here: if handler 7 loads again with handler 9, the member already holds
    // 9, and only 7 may be removed.
    removeHandler(listener);
}

} // namespace kite::extra
