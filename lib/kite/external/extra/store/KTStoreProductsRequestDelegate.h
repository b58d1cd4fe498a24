#pragma once
// Hears how a products request ended, once.

#include <string>
#include <vector>

namespace kite::extra {

class KTStoreProduct;

class KTStoreProductsRequestDelegate
{
public:
    virtual ~KTStoreProductsRequestDelegate() = default;
    /// The products found (autoreleased) and the identifiers that name none
    /// (empty when every one was valid).
    virtual void requestProductsCompleted(const std::vector<KTStoreProduct*>& products,
                                          const std::vector<std::string>& invalidProductsId) = 0;
    virtual void requestProductsFailed(int errorCode, const std::string& errorString) = 0;
};

} // namespace kite::extra
