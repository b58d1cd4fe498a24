#pragma once
// A boxed 32-bit float, immutable after construction, for containers, property
// lists, notifications and script arguments.

#include "kite/core/objects/KTObject.h"

namespace kite {

class KTFloat : public KTObject
{
public:
    /// A new autoreleased box.
    static KTFloat* create(float v);

    explicit KTFloat(float v) : m_fValue(v) {}

    float getValue() const { return m_fValue; }

    void acceptVisitor(KTDataVisitor& visitor) override;

private:
    float m_fValue;
};

} // namespace kite
