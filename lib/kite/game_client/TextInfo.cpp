/*
 * Makes an autoreleased run, which a holder must retain to keep.
 */
#include "kite/game_client/TextInfo.h"

namespace kite {

TextInfo* TextInfo::create()
{
    TextInfo* info = new TextInfo();
    info->autorelease();
    return info;
}

} // namespace kite
