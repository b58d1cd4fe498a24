#pragma once
// A boxed 64-bit float, immutable after construction, for containers, property
// lists, notifications and script arguments.

#include "kite/core/objects/KTObject.h"

namespace kite {

class KTDouble : public KTObject
{
public:
    /// A new autoreleased box.
    static KTDouble* create(double v);

    explicit KTDouble(double v) : m_dValue(v) {}

    double getValue() const { return m_dValue; }

    void acceptVisitor(KTDataVisitor& visitor) override;

private:
    double m_dValue;
};

} // namespace kite
