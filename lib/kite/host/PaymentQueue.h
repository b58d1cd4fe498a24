#pragma once
// Stands in for StoreKit: the payment queue, products requests and
// transactions. The store's catalogue (products, the outcome a purchase of
// each one has, the receipt a purchase carries) comes from the tests or the
// game's settings. Answers arrive as the platform's do: later, on the main
// thread (through the main operation queue). Transactions that are not
// finished are kept in a file, when one is set, and reported again to every
// observer that is added (the next start of the application). Receipts are
// not written there: a transaction reported again takes its product's
// receipt from the catalogue. Main thread only.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kite {

class PaymentQueue
{
public:
    /// SKPaymentTransactionState.
    enum TransactionState
    {
        kPurchasing = 0,
        kPurchased = 1,
        kFailed = 2,
        kRestored = 3,
    };
    /// The error code of a payment the user cancelled.
    static constexpr int kErrorPaymentCancelled = 2;

    struct Product
    {
        std::string identifier;
        std::string localizedTitle;
        std::string localizedDescription;
        double price = 0;
        std::string priceLocale;
    };
    /// What a purchase of a product gives: purchased (with the receipt) or
    /// failed with an error (code kErrorPaymentCancelled: the user cancelled).
    struct Outcome
    {
        int state = kPurchased;
        int errorCode = 0;
        std::string errorDescription;
        std::string receipt;
    };
    struct Transaction
    {
        std::string identifier;
        std::string productIdentifier;
        int quantity = 1;
        /// Seconds since 1970.
        double date = 0;
        int state = kPurchasing;
        std::string receipt;
        int errorCode = 0;
        std::string errorDescription;
        /// Restored transactions: the original purchase.
        std::shared_ptr<const Transaction> original;
    };
    using TransactionPtr = std::shared_ptr<const Transaction>;

    class Observer
    {
    public:
        virtual ~Observer() = default;
        virtual void updatedTransactions(const std::vector<TransactionPtr>& transactions) = 0;
    };
    /// The answer to a products request: the products found, the identifiers
    /// that name none; or an error code (non-zero) and its description.
    using ProductsHandler = std::function<void(const std::vector<Product>& products,
                                               const std::vector<std::string>& invalidIdentifiers, int errorCode,
                                               const std::string& errorDescription)>;

    static PaymentQueue& defaultQueue();

    bool canMakePayments() const { return m_bCanMakePayments; }
    void setCanMakePayments(bool b) { m_bCanMakePayments = b; }

    // The catalogue (tests and settings).
    void addProduct(const Product& product, const Outcome& outcome);
    void clearProducts();
    /// The next products request fails with this error.
    void failNextProductsRequest(int errorCode, const std::string& errorDescription);

    /// Starts a request; its id. The handler hears the answer once, unless
    /// the request is cancelled first.
    int requestProducts(const std::set<std::string>& identifiers, ProductsHandler handler);
    void cancelProductsRequest(int requestId);

    /// The observer (not owned) hears every later update, and at once (on
    /// the next turn) every transaction not finished yet.
    void addObserver(Observer* pObserver);
    void removeObserver(Observer* pObserver);
    /// A payment for a product of the catalogue; the outcome follows.
    void addPayment(const std::string& productIdentifier, int quantity);
    /// Every purchase finished earlier comes back as a restored transaction.
    void restoreCompletedTransactions();
    /// Forgets the unfinished transaction (a purchase is kept for restores).
    void finishTransaction(const std::string& transactionIdentifier);

    /// The file of unfinished and finished purchases; loads it. Empty: none.
    void setStoragePath(const std::string& path);
    /// Back to an empty queue without catalogue, observers or file (tests).
    void reset();

private:
    PaymentQueue() = default;
    void report(std::vector<TransactionPtr> transactions);
    void save() const;
    void load();
    std::string receiptOf(const std::string& productIdentifier) const;

    struct Entry
    {
        Product product;
        Outcome outcome;
    };

    bool m_bCanMakePayments = true;
    std::vector<Entry> m_catalogue;
    int m_nNextRequest = 1;
    std::set<int> m_liveRequests;
    int m_nFailCode = 0;
    std::string m_sFailDescription;
    std::vector<Observer*> m_observers;
    std::vector<TransactionPtr> m_unfinished;
    /// Finished purchases, for restores.
    std::vector<TransactionPtr> m_history;
    long long m_nNextTransaction = 1;
    std::string m_sStoragePath;
    /// Guards answers queued before a reset.
    int m_nGeneration = 0;
};

} // namespace kite
