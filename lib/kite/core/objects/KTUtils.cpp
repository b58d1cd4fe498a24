#include "kite/core/objects/KTUtils.h"

namespace kite {

unsigned long ktNextPOT(unsigned long x)
{
    // Smear the highest set bit of x - 1 into every lower bit, then step up.
    unsigned long y = x - 1;
    y |= y >> 1;
    y |= y >> 2;
    y |= y >> 4;
    y |= y >> 8;
    y |= y >> 16;
    return y + 1;
}

} // namespace kite
