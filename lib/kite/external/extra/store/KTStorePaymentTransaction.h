#pragma once
// The record of one payment transaction as scripts see it: state,
// identifiers, date, receipt (purchases), error (failures), the original
// purchase (restores) and the receipt verification it went through. Holds
// the platform transaction until the record dies.

#include "kite/core/director/KTLuaValue.h"
#include "kite/core/objects/KTObject.h"
#include "kite/external/extra/store/KTStorePaymentTransactionWrapper.h"

#include <memory>
#include <string>

namespace kite::extra {

enum {
    kKTStoreReceiptVerifyModeNone = 0,
    kKTStoreReceiptVerifyModeDevice = 1,
    kKTStoreReceiptVerifyModeServer = 2,
};
enum {
    kKTStoreReceiptVerifyStatusUnknownError = -5,
    kKTStoreReceiptVerifyStatusInvalidReceipt = -4,
    kKTStoreReceiptVerifyStatusRequestFailed = -3,
    kKTStoreReceiptVerifyStatusInvalidResult = -2,
    kKTStoreReceiptVerifyStatusNone = -1,
    kKTStoreReceiptVerifyStatusOK = 0,
};
enum {
    kKTStorePaymentTransactionStateNull = 0,
    kKTStorePaymentTransactionStatePurchasing = 1,
    kKTStorePaymentTransactionStatePurchased = 2,
    kKTStorePaymentTransactionStateFailed = 3,
    kKTStorePaymentTransactionStateRestored = 4,
    kKTStorePaymentTransactionStateCancelled = 5,
};

class KTStorePaymentTransaction : public KTObject
{
public:
    using Platform = PaymentQueue::Transaction;

    /// Autoreleased, from the platform transaction (copied fields; the
    /// original purchase of a restore is built alike with status -1).
    static KTStorePaymentTransaction* transactionFrom(const std::shared_ptr<const Platform>& transaction,
                                                      int receiptVerifyMode, int receiptVerifyStatus);
    ~KTStorePaymentTransaction() override;

    int getTransactionState() const { return m_state; }
    const std::string& getTransactionIdentifier() const { return m_transactionIdentifier; }
    const std::string& getProductIdentifier() const { return m_productIdentifier; }
    int getQuantity() const { return m_quantity; }
    /// Seconds since 1970.
    double getDateTime() const { return m_dateTime; }
    /// The receipt's bytes (purchases only; empty otherwise).
    const std::string& getReceipt() const { return m_receipt; }
    int getErrorCode() const { return m_errorCode; }
    const std::string& getErrorDescription() const { return m_errorDescription; }
    KTStorePaymentTransaction* getOriginalTransaction() const { return m_pOriginalTransaction; }
    int getReceiptVerifyMode() const { return m_receiptVerifyMode; }
    int getReceiptVerifyStatus() const { return m_receiptVerifyStatus; }
    /// The platform transaction behind the record.
    const KTStorePaymentTransactionWrapper& getTransactionWrapper() const { return *m_pWrapper; }

    /// The table scripts get: state name, identifiers, quantity, date (full
    /// precision), error, verification, the receipt at its exact length
    /// (when there is one) and the original transaction's table.
    KTLuaValueDict toLuaDict() const;

private:
    KTStorePaymentTransaction() = default;

    std::unique_ptr<KTStorePaymentTransactionWrapper> m_pWrapper;
    int m_state = kKTStorePaymentTransactionStateNull;
    std::string m_transactionIdentifier;
    std::string m_productIdentifier;
    int m_quantity = 0;
    double m_dateTime = 0;
    std::string m_receipt;
    int m_errorCode = 0;
    std::string m_errorDescription;
    /// Retained, or null.
    KTStorePaymentTransaction* m_pOriginalTransaction = nullptr;
    int m_receiptVerifyMode = kKTStoreReceiptVerifyModeNone;
    int m_receiptVerifyStatus = kKTStoreReceiptVerifyStatusNone;
};

} // namespace kite::extra
