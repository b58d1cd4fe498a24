#pragma once
// The native message box.

namespace kite {

/// Shows an alert with the title and message (null shows no text) and one
/// "OK" button; nothing waits for it.
void KTMessageBox(const char* pszMsg, const char* pszTitle);

} // namespace kite
