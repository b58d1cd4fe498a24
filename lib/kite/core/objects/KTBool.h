#pragma once
// A boxed boolean, immutable after construction, for containers, property
// lists, notifications and script arguments.

#include "kite/core/objects/KTObject.h"

namespace kite {

class KTBool : public KTObject
{
public:
    /// A new autoreleased box.
    static KTBool* create(bool v);

    explicit KTBool(bool v) : m_bValue(v) {}

    bool getValue() const { return m_bValue; }

    void acceptVisitor(KTDataVisitor& visitor) override;

private:
    bool m_bValue;
};

} // namespace kite
