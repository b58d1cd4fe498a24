#pragma once
// Holds the platform transaction behind one transaction record, so the
// record can finish it on the payment queue; owned by the record and
// released with it.

#include "kite/host/PaymentQueue.h"

#include <memory>

namespace kite::extra {

class KTStorePaymentTransactionWrapper
{
public:
    explicit KTStorePaymentTransactionWrapper(PaymentQueue::TransactionPtr transaction)
        : m_pTransaction(std::move(transaction))
    {
    }

    /// The platform transaction; null when the record was built without one.
    const PaymentQueue::TransactionPtr& getTransaction() const { return m_pTransaction; }

private:
    PaymentQueue::TransactionPtr m_pTransaction;
};

} // namespace kite::extra
