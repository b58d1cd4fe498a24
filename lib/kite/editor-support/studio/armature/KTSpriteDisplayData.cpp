/*
 * Copies the skin offset after the base fields; a display of another class leaves skin untouched.
 */
#include "kite/editor-support/studio/armature/KTSpriteDisplayData.h"

namespace kite::extension {

void KTSpriteDisplayData::copy(KTDisplayData* displayData)
{
    KTDisplayData::copy(displayData);
    if (auto* sprite = dynamic_cast<KTSpriteDisplayData*>(displayData))
        skin.copy(&sprite->skin);
}

} // namespace kite::extension
