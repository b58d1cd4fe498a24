#pragma once
// The base of the sprites drawn through filters (KTFilter): a sprite with a
// list of filters. The one-filter sprite draws live through its filter's
// program; the multi-filter sprite bakes its chain into a texture. Main
// thread only.

#include "kite/core/sprite_nodes/KTSprite.h"

namespace kite {
class KTArray;
}

namespace kite::extension {

class KTFilter;

class KTFilteredSprite : public KTSprite
{
public:
    KTFilteredSprite() = default;
    /// Releases the filter list.
    ~KTFilteredSprite() override;

    /// The filter at the index; null when there is no list, the index is not
    /// below its count, or the element there is not a filter.
    virtual KTFilter* getFilter(unsigned int index = 0);
    virtual void setFilter(KTFilter* filter) = 0;
    /// The list itself (not a copy); may be null.
    virtual KTArray* getFilters() { return m_pFilters; }
    /// Keeps the list (retained) and applies it with updateFilters. A null
    /// list is ignored with a log line.
    virtual void setFilters(KTArray* filters);
    virtual void clearFilter() = 0;
    /// Called by draw between the attribute set-up and the draw call.
    virtual void drawFilter() = 0;
    /// Applies the list; false (nothing changed) when it cannot.
    virtual bool updateFilters() = 0;

    /// KTSprite's draw with drawFilter before the draw call.
    void draw() override;

protected:
    /// The list's elements, all of them filters (else false, with a log
    /// line); an empty or missing list gives true with no filters.
    bool listHoldsOnlyFilters();
    /// Releases the list and forgets it.
    void dropFilters();

    /// Retained; may be null.
    KTArray* m_pFilters = nullptr;
};

} // namespace kite::extension
