/*
 * Simulates a store: a catalogue holds the products and the outcome a payment for each will have,
 * and results reach handlers and observers later, through the main operation queue. A transaction
 * made by addPayment or restoreCompletedTransactions stays in the unfinished list until
 * finishTransaction, which moves purchases to the history that restores copy from. With a storage
 * path set, adding, restoring and finishing rewrite the file that load reads. Queued deliveries
 * carry the generation number they were made in, so reset silences those still waiting.
 */
#include "kite/host/PaymentQueue.h"

#include "kite/host/OperationQueue.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

namespace kite {

namespace {

double now()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Fields of the storage file are separated by tabs, one transaction a line.
std::string oneLine(std::string text)
{
    // A tab or line break inside a value would be read back as the end of a field or line, so it
    // becomes a space.
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return text;
}

} // namespace

PaymentQueue& PaymentQueue::defaultQueue()
{
    static PaymentQueue s_queue;
    return s_queue;
}

void PaymentQueue::addProduct(const Product& product, const Outcome& outcome)
{
    m_catalogue.push_back(Entry{product, outcome});
}

void PaymentQueue::clearProducts()
{
    m_catalogue.clear();
}

void PaymentQueue::failNextProductsRequest(int errorCode, const std::string& errorDescription)
{
    m_nFailCode = errorCode;
    m_sFailDescription = errorDescription;
}

// Looks the products up at once but leaves the answer on the main queue, so the handler runs when
// that queue is drained. The set gives the identifiers sorted and without duplicates, and the
// first catalogue entry with a given identifier wins.
int PaymentQueue::requestProducts(const std::set<std::string>& identifiers, ProductsHandler handler)
{
    const int requestId = m_nNextRequest++;
    m_liveRequests.insert(requestId);
    std::vector<Product> products;
    std::vector<std::string> invalid;
    for (const std::string& identifier : identifiers) {
        const auto entry = std::find_if(m_catalogue.begin(), m_catalogue.end(),
                                        [&](const Entry& e) { return e.product.identifier == identifier; });
        if (entry != m_catalogue.end())
            products.push_back(entry->product);
        else
            invalid.push_back(identifier);
    }
    // A planned failure is used up by this request, even if the request is cancelled later; the
    // next one sees code 0 unless another failure is set.
    const int errorCode = std::exchange(m_nFailCode, 0);
    const std::string errorDescription = std::exchange(m_sFailDescription, "");
    if (errorCode != 0) {
        products.clear();
        invalid.clear();
    }
    const int generation = m_nGeneration;
    OperationQueue::mainQueue().addOperation([=, handler = std::move(handler)] {
        PaymentQueue& queue = defaultQueue();
        // Erasing the id both detects a cancelled request and retires a delivered one, because
        // erase returns 0 when the id is no longer there.
        if (queue.m_nGeneration != generation || queue.m_liveRequests.erase(requestId) == 0)
            return;
        handler(products, invalid, errorCode, errorDescription);
    });
    return requestId;
}

void PaymentQueue::cancelProductsRequest(int requestId)
{
    m_liveRequests.erase(requestId);
}

void PaymentQueue::addObserver(Observer* pObserver)
{
    if (std::find(m_observers.begin(), m_observers.end(), pObserver) != m_observers.end())
        return;
    m_observers.push_back(pObserver);
    if (m_unfinished.empty())
        return;
    // A late observer is told of transactions left unfinished before it was added, such as those
    // loaded from storage. The pointer is looked up again at delivery, before it is used, because
    // the observer may have been removed by then.
    const std::vector<TransactionPtr> unfinished = m_unfinished;
    const int generation = m_nGeneration;
    OperationQueue::mainQueue().addOperation([pObserver, unfinished, generation] {
        PaymentQueue& queue = defaultQueue();
        const bool stillObserving =
            std::find(queue.m_observers.begin(), queue.m_observers.end(), pObserver) != queue.m_observers.end();
        if (queue.m_nGeneration == generation && stillObserving)
            pObserver->updatedTransactions(unfinished);
    });
}

void PaymentQueue::removeObserver(Observer* pObserver)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), pObserver), m_observers.end());
}

void PaymentQueue::addPayment(const std::string& productIdentifier, int quantity)
{
    const auto entry = std::find_if(m_catalogue.begin(), m_catalogue.end(),
                                    [&](const Entry& e) { return e.product.identifier == productIdentifier; });
    auto transaction = std::make_shared<Transaction>();
    transaction->identifier = std::to_string(m_nNextTransaction++);
    transaction->productIdentifier = productIdentifier;
    transaction->quantity = quantity;
    transaction->date = now();
    // An unknown product still yields a transaction, in the failed state, so observers hear an
    // answer; it too stays unfinished until finishTransaction.
    if (entry == m_catalogue.end()) {
        transaction->state = kFailed;
        transaction->errorCode = 0;
        transaction->errorDescription = "Cannot connect to the store";
    } else {
        transaction->state = entry->outcome.state;
        transaction->errorCode = entry->outcome.errorCode;
        transaction->errorDescription = entry->outcome.errorDescription;
        if (transaction->state == kPurchased)
            transaction->receipt = entry->outcome.receipt;
    }
    m_unfinished.push_back(transaction);
    save();
    report({transaction});
}

void PaymentQueue::restoreCompletedTransactions()
{
    std::vector<TransactionPtr> restored;
    for (const TransactionPtr& original : m_history) {
        auto transaction = std::make_shared<Transaction>(*original);
        transaction->identifier = std::to_string(m_nNextTransaction++);
        transaction->date = now();
        transaction->state = kRestored;
        // The copy carries no receipt of its own; the purchase's receipt is reached through
        // original, which shares the history's transaction.
        transaction->receipt.clear();
        transaction->original = original;
        m_unfinished.push_back(transaction);
        restored.push_back(transaction);
    }
    save();
    if (!restored.empty())
        report(std::move(restored));
}

void PaymentQueue::finishTransaction(const std::string& transactionIdentifier)
{
    const auto found = std::find_if(m_unfinished.begin(), m_unfinished.end(), [&](const TransactionPtr& t) {
        return t->identifier == transactionIdentifier;
    });
    if (found == m_unfinished.end())
        return;
    // Only purchases enter the history. Finishing a failed or restored transaction just drops it,
    // so restoring does not add a second copy of the purchase there.
    if ((*found)->state == kPurchased)
        m_history.push_back(*found);
    m_unfinished.erase(found);
    save();
}

void PaymentQueue::report(std::vector<TransactionPtr> transactions)
{
    const int generation = m_nGeneration;
    OperationQueue::mainQueue().addOperation([transactions = std::move(transactions), generation] {
        PaymentQueue& queue = defaultQueue();
        if (queue.m_nGeneration != generation)
            return;
        // An observer may go while another hears the update.
        const std::vector<Observer*> observers = queue.m_observers;
        for (Observer* pObserver : observers) {
            if (std::find(queue.m_observers.begin(), queue.m_observers.end(), pObserver) != queue.m_observers.end())
                pObserver->updatedTransactions(transactions);
        }
    });
}

std::string PaymentQueue::receiptOf(const std::string& productIdentifier) const
{
    for (const Entry& entry : m_catalogue) {
        if (entry.product.identifier == productIdentifier)
            return entry.outcome.receipt;
    }
    return "";
}

void PaymentQueue::setStoragePath(const std::string& path)
{
    m_sStoragePath = path;
    load();
}

void PaymentQueue::save() const
{
    if (m_sStoragePath.empty())
        return;
    // The file is rewritten whole, with 'U' lines for unfinished transactions and 'H' lines for
    // finished purchases. Receipts are left out; load takes them from the catalogue again.
    std::ofstream file(m_sStoragePath, std::ios::trunc);
    auto write = [&file](char kind, const Transaction& t) {
        file << kind << '\t' << t.identifier << '\t' << oneLine(t.productIdentifier) << '\t' << t.quantity << '\t'
             << std::to_string(t.date) << '\t' << t.state << '\t' << t.errorCode << '\t'
             << oneLine(t.errorDescription) << '\n';
    };
    for (const TransactionPtr& transaction : m_unfinished) {
        // A restored transaction is made again by the next restore.
        if (transaction->state != kRestored)
            write('U', *transaction);
    }
    for (const TransactionPtr& transaction : m_history)
        write('H', *transaction);
}

// Replaces both lists with the file's content; a file that cannot be opened leaves them empty.
// Receipts of purchases are looked up in the catalogue, so products must be added before
// setStoragePath is called, or those receipts stay empty.
void PaymentQueue::load()
{
    m_unfinished.clear();
    m_history.clear();
    std::ifstream file(m_sStoragePath);
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string kind, identifier, product, quantity, date, state, errorCode;
        auto transaction = std::make_shared<Transaction>();
        if (!std::getline(fields, kind, '\t') || !std::getline(fields, identifier, '\t')
            || !std::getline(fields, product, '\t') || !std::getline(fields, quantity, '\t')
            || !std::getline(fields, date, '\t') || !std::getline(fields, state, '\t')
            || !std::getline(fields, errorCode, '\t'))
            continue; // a damaged line is dropped
        // The result is not tested: when the description is empty nothing follows the last tab, so
        // the read fails and the field stays empty, which is a valid line.
        std::getline(fields, transaction->errorDescription);
        transaction->identifier = identifier;
        transaction->productIdentifier = product;
        transaction->quantity = std::atoi(quantity.c_str());
        transaction->date = std::atof(date.c_str());
        transaction->state = std::clamp(std::atoi(state.c_str()), static_cast<int>(kPurchasing), static_cast<int>(kFailed));
        transaction->errorCode = std::atoi(errorCode.c_str());
        if (transaction->state == kPurchased)
            transaction->receipt = receiptOf(product);
        // New identifiers must stay above the loaded ones: reading 7 while the counter is at 3
        // moves it to 8, and a later line with 5 leaves it at 8.
        m_nNextTransaction = std::max(m_nNextTransaction, std::atoll(identifier.c_str()) + 1);
        (kind == "H" ? m_history : m_unfinished).push_back(transaction);
    }
}

void PaymentQueue::reset()
{
    // Deliveries queued earlier compare this number and return without calling anyone. The request
    // counter is not restarted, so an old request id does not come to mean a new request.
    ++m_nGeneration;
    m_bCanMakePayments = true;
    m_catalogue.clear();
    m_liveRequests.clear();
    m_nFailCode = 0;
    m_sFailDescription.clear();
    m_observers.clear();
    m_unfinished.clear();
    m_history.clear();
    m_nNextTransaction = 1;
    m_sStoragePath.clear();
}

} // namespace kite
