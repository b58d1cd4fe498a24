#pragma once
// A product description loaded from the store.

#include "kite/core/objects/KTObject.h"

#include <string>

namespace kite::extra {

class KTStoreProduct : public KTObject
{
public:
    /// Autoreleased; null texts become "".
    static KTStoreProduct* productWithId(const char* productIdentifier, const char* localizedTitle,
                                         const char* localizedDescription, float price, const char* priceLocale);

    const std::string& getProductIdentifier() const { return m_productIdentifier; }
    const std::string& getLocalizedTitle() const { return m_localizedTitle; }
    const std::string& getLocalizedDescription() const { return m_localizedDescription; }
    float getPrice() const { return m_price; }
    /// The locale identifier of the price ("en_US").
    const std::string& getPriceLocale() const { return m_priceLocale; }

private:
    KTStoreProduct() = default;

    std::string m_productIdentifier;
    std::string m_localizedTitle;
    std::string m_localizedDescription;
    float m_price = 0;
    std::string m_priceLocale;
};

} // namespace kite::extra
