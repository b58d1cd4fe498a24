// A page's heap only grows (WebAssembly memory is never given back), so
// freed memory always serves the next frame: there is nothing to tune.

#include "kite/host/ktHeapSettings.h"

namespace kite {

void ktKeepHeapBetweenFrames()
{
}

} // namespace kite
