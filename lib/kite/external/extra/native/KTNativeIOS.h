#pragma once
// The platform side of KTNative: owns the activity indicator and the alert
// being built or shown, and is the alert's delegate, which hands a tap to the
// alert's script listener. One shared instance, made on first use. Main
// thread only.

#include "kite/host/AlertView.h"

#include <memory>
#include <optional>
#include <string>

namespace kite {
class ActivityIndicatorView;
}

namespace kite::extra {

class KTNativeIOS
{
public:
    static KTNativeIOS* sharedInstance();
    /// Hides the indicator and removes the alert and its listener's handler.
    static void purgeSharedInstance();
    ~KTNativeIOS();

    /// An ActivityIndicatorView style; nothing when one is shown.
    void showActivityIndicator(int style);
    void hideActivityIndicator();
    /// Whether the indicator is shown (tests).
    bool isActivityIndicatorShown() const { return m_pActivityIndicatorView != nullptr; }

    /// An empty cancel title: no cancel button. Ignored while an alert exists.
    void createAlertView(const std::string& title, const std::string& message, const std::string& cancelButtonTitle);
    /// The button's index; 0 without an alert.
    int addAlertButton(const std::string& buttonTitle);
    /// Only with an alert: keeps the handler id and shows the alert.
    void showAlertViewWithLuaListener(int listener);
    /// Dismisses the alert as button 0 without telling the listener, then
    /// removes it.
    void cancelAlertView();
    /// Forgets the alert and removes its listener's handler.
    void removeAlertView();
    void removeAlertViewLuaListener();
    /// The alert's delegate callback (a tap; main thread).
    void alertViewClickedButtonAtIndex(int buttonIndex);

    bool hasAlert() const { return m_alertView.has_value(); }

private:
    KTNativeIOS() = default;

    std::unique_ptr<ActivityIndicatorView> m_pActivityIndicatorView;
    std::optional<AlertView::Alert> m_alertView;
    bool m_bShown = false;
    int m_nAlertViewLuaListener = 0;
};

} // namespace kite::extra
