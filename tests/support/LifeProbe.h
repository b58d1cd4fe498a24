#pragma once
// A plain engine object for tests that counts its destructions.

#include "kite/core/objects/KTObject.h"

namespace kite::test {

class LifeProbe : public KTObject
{
public:
    /// deaths, when given, is incremented by the destructor.
    explicit LifeProbe(int* deaths = nullptr) : m_pDeaths(deaths) {}
    ~LifeProbe() override
    {
        if (m_pDeaths != nullptr)
            ++*m_pDeaths;
    }

private:
    int* m_pDeaths;
};

} // namespace kite::test
