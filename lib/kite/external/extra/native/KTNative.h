#pragma once
// Native dialogs and device services for scripts, all static: the activity
// indicator, an alert whose button taps reach a script listener, opening
// URLs, vibration, the device's name and a stable device identifier. Works
// through the shared KTNativeIOS. Main thread only.

#include <string>

namespace kite::extra {

class KTNative
{
public:
    /// The large white indicator on the key window; one at most.
    static void showActivityIndicator();
    static void hideActivityIndicator();

    /// Null title or message count as ""; a null cancel title makes an alert
    /// without cancel button. Ignored while an alert exists.
    static void createAlert(const char* title, const char* message, const char* cancelButtonTitle);
    /// The new button's index (the cancel button, when there is one, is 0);
    /// 0 when there is no alert. A null or empty title counts as "Button".
    static int addAlertButton(const char* buttonTitle);
    /// Shows the alert; its listener (a script handler id) hears one tap as
    /// {action = "clicked", buttonIndex = index + 1}. Nothing without an alert.
    static void showAlert(int listener);
    /// Takes the alert away without telling its listener; drops the listener.
    static void cancelAlert();

    /// Null or a text that is no URL opens nothing.
    static void openURL(const char* url);
    /// Always "" on this platform.
    static std::string getInputText(const char* title, const char* message, const char* defaultValue);
    /// Made once (40 hexadecimal digits) and kept in the user defaults.
    static std::string getOpenUDID();
    static std::string getDeviceName();
    static void vibrate();
};

} // namespace kite::extra
