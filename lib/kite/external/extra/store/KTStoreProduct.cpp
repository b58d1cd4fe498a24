/*
 * Builds product records from C strings and hands them out autoreleased, so a caller that keeps
 * one for longer must retain it.
 */
#include "kite/external/extra/store/KTStoreProduct.h"

namespace kite::extra {

KTStoreProduct* KTStoreProduct::productWithId(const char* productIdentifier, const char* localizedTitle,
                                              const char* localizedDescription, float price, const char* priceLocale)
{
    auto* product = new KTStoreProduct();
    // Assigning a null pointer to a std::string is undefined, so each text is checked first.
    product->m_productIdentifier = productIdentifier != nullptr ? productIdentifier : "";
    product->m_localizedTitle = localizedTitle != nullptr ? localizedTitle : "";
    product->m_localizedDescription = localizedDescription != nullptr ? localizedDescription : "";
    product->m_price = price;
    product->m_priceLocale = priceLocale != nullptr ? priceLocale : "";
    product->autorelease();
    return product;
}

} // namespace kite::extra
