/*
 * Keeps the retained filter list and the draw sequence that the filtered sprites share. A new list
 * is stored by setFilters and then applied by the subclass's updateFilters. On each draw the quad
 * is prepared, drawFilter gets its turn, and the quad is issued last, so uniforms are written
 * before the draw call that reads them.
 */
#include "kite/external/extra/filters/KTFilteredSprite.h"

#include "kite/core/objects/KTArray.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/external/extra/filters/KTFilter.h"

namespace kite::extension {

KTFilteredSprite::~KTFilteredSprite()
{
    dropFilters();
}

KTFilter* KTFilteredSprite::getFilter(unsigned int index)
{
    if (m_pFilters == nullptr || index >= m_pFilters->count())
        return nullptr;
    // Scripts can put anything into the list they handed over.
    return dynamic_cast<KTFilter*>(m_pFilters->objectAtIndex(index));
}

void KTFilteredSprite::setFilters(KTArray* filters)
{
    if (filters == nullptr) {
        KTLog("KTFilteredSprite: setFilters without a list is ignored");
        return;
    }
    ktAssignRetained(m_pFilters, filters);
    updateFilters();
}

void KTFilteredSprite::draw()
{
    if (!prepareQuadDraw())
        return;
    drawFilter();
    drawQuad();
}

bool KTFilteredSprite::listHoldsOnlyFilters()
{
    const unsigned int count = m_pFilters != nullptr ? m_pFilters->count() : 0;
    for (unsigned int i = 0; i < count; ++i)
        if (dynamic_cast<KTFilter*>(m_pFilters->objectAtIndex(i)) == nullptr) {
            KTLog("KTFilteredSprite: element %u of the filter list is not a filter", i);
            return false;
        }
    return true;
}

void KTFilteredSprite::dropFilters()
{
    // Forgetting the pointer makes a repeated call harmless: after clearFilter has dropped the
    // list, the destructor's own call finds null and releases nothing twice.
    if (m_pFilters != nullptr)
        m_pFilters->release();
    m_pFilters = nullptr;
}

} // namespace kite::extension
