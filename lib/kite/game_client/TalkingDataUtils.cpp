/*
 * Supplies a fixed list of selector names as a static array, which a caller walks until the null
 * entry.
 */
#include "kite/game_client/TalkingDataUtils.h"

namespace kite {

const char* const* TalkingDataUtils::methodNames()
{
    static const char* const names[] = {
        "onRegister:",  "onLogin:",     "onCreateRole:", "onPay:",       "onCustEvent1",
        "onCustEvent2", "onCustEvent3", "onCustEvent4",  "onCustEvent5", nullptr,
    };
    return names;
}

} // namespace kite
