#pragma once
// Hears the transactions the store reports (each record is the store's to
// keep or drop).

namespace kite::extra {

class KTStorePaymentTransaction;

class KTStoreTransactionObserver
{
public:
    virtual ~KTStoreTransactionObserver() = default;
    virtual void transactionCompleted(KTStorePaymentTransaction* transaction) = 0;
    virtual void transactionFailed(KTStorePaymentTransaction* transaction) = 0;
    virtual void transactionRestored(KTStorePaymentTransaction* transaction) = 0;
};

} // namespace kite::extra
