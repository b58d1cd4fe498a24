/*
 * Turns a platform transaction into the record handed to the store's observer, and that record
 * into a table for scripts. transactionFrom copies the fields, with the state mapped by stateOf,
 * and calls itself for the original purchase, which the record retains and its destructor
 * releases. toLuaDict walks the same chain and names states through stateName. A record is filled
 * once at creation, and no method here changes its fields afterwards.
 */
#include "kite/external/extra/store/KTStorePaymentTransaction.h"

namespace kite::extra {

namespace {

// The table is indexed by the record's state constants, so its order must follow that enum: 3
// gives "failed", while -1 or 6 falls back to "unknown".
const char* stateName(int state)
{
    static const char* const names[] = {"unknown", "purchasing", "purchased", "failed", "restored", "cancelled"};
    return state >= 0 && state <= kKTStorePaymentTransactionStateCancelled ? names[state] : names[0];
}

int stateOf(const PaymentQueue::Transaction& transaction)
{
    switch (transaction.state) {
    case PaymentQueue::kPurchasing: return kKTStorePaymentTransactionStatePurchasing;
    case PaymentQueue::kPurchased: return kKTStorePaymentTransactionStatePurchased;
    case PaymentQueue::kFailed:
        // A cancelled payment arrives as a platform failure and is told apart only by its error
        // code.
        return transaction.errorCode == PaymentQueue::kErrorPaymentCancelled ? kKTStorePaymentTransactionStateCancelled
                                                                              : kKTStorePaymentTransactionStateFailed;
    case PaymentQueue::kRestored: return kKTStorePaymentTransactionStateRestored;
    default: return kKTStorePaymentTransactionStateNull;
    }
}

} // namespace

KTStorePaymentTransaction* KTStorePaymentTransaction::transactionFrom(const std::shared_ptr<const Platform>& transaction,
                                                                      int receiptVerifyMode, int receiptVerifyStatus)
{
    auto* record = new KTStorePaymentTransaction();
    record->autorelease();
    // Made before the null check, since getTransactionWrapper dereferences this pointer even for a
    // record built without a transaction.
    record->m_pWrapper = std::make_unique<KTStorePaymentTransactionWrapper>(transaction);
    record->m_receiptVerifyMode = receiptVerifyMode;
    record->m_receiptVerifyStatus = receiptVerifyStatus;
    if (transaction == nullptr)
        return record;
    record->m_state = stateOf(*transaction);
    record->m_transactionIdentifier = transaction->identifier;
    record->m_productIdentifier = transaction->productIdentifier;
    record->m_quantity = transaction->quantity;
    record->m_dateTime = transaction->date;
    if (record->m_state == kKTStorePaymentTransactionStatePurchased)
        record->m_receipt = transaction->receipt;
    // Tests the platform state rather than m_state, so a cancelled payment keeps its error code
    // and text too.
    if (transaction->state == PaymentQueue::kFailed) {
        record->m_errorCode = transaction->errorCode;
        record->m_errorDescription = transaction->errorDescription;
    }
    if (transaction->original != nullptr) {
        record->m_pOriginalTransaction =
            transactionFrom(transaction->original, receiptVerifyMode, kKTStoreReceiptVerifyStatusNone);
        // The nested record comes back autoreleased; without this reference it could die before
        // the record that points to it.
        record->m_pOriginalTransaction->retain();
    }
    return record;
}

KTStorePaymentTransaction::~KTStorePaymentTransaction()
{
    if (m_pOriginalTransaction != nullptr)
        m_pOriginalTransaction->release();
}

KTLuaValueDict KTStorePaymentTransaction::toLuaDict() const
{
    KTLuaValueDict table;
    table["state"] = KTLuaValue::stringValue(stateName(m_state));
    table["transactionIdentifier"] = KTLuaValue::stringValue(m_transactionIdentifier);
    table["productIdentifier"] = KTLuaValue::stringValue(m_productIdentifier);
    table["quantity"] = KTLuaValue::intValue(m_quantity);
    table["date"] = KTLuaValue::doubleValue(m_dateTime);
    table["errorCode"] = KTLuaValue::intValue(m_errorCode);
    table["errorString"] = KTLuaValue::stringValue(m_errorDescription);
    table["receiptVerifyMode"] = KTLuaValue::intValue(m_receiptVerifyMode);
    table["receiptVerifyStatus"] = KTLuaValue::intValue(m_receiptVerifyStatus);
    // When there is no receipt, scripts find the key absent rather than set to an empty string.
    if (!m_receipt.empty())
        table["receipt"] = KTLuaValue::stringValue(m_receipt);
    if (m_pOriginalTransaction != nullptr)
        table["originalTransaction"] = KTLuaValue::dictValue(m_pOriginalTransaction->toLuaDict());
    return table;
}

} // namespace kite::extra
