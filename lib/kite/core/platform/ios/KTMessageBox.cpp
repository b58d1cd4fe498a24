/*
 * Hands the message to AlertView, title first, with nulls replaced by empty strings.
 */
#include "kite/core/platform/ios/KTMessageBox.h"

#include "kite/host/AlertView.h"

namespace kite {

void KTMessageBox(const char* pszMsg, const char* pszTitle)
{
    AlertView::showMessage(pszTitle != nullptr ? pszTitle : "", pszMsg != nullptr ? pszMsg : "", "OK");
}

} // namespace kite
