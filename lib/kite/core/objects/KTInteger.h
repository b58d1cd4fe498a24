#pragma once
// A boxed signed 32-bit integer, immutable after construction, for containers, property
// lists, notifications and script arguments.

#include "kite/core/objects/KTObject.h"

namespace kite {

class KTInteger : public KTObject
{
public:
    /// A new autoreleased box.
    static KTInteger* create(int v);

    explicit KTInteger(int v) : m_nValue(v) {}

    int getValue() const { return m_nValue; }

    void acceptVisitor(KTDataVisitor& visitor) override;

private:
    int m_nValue;
};

} // namespace kite
