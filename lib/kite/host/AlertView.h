#pragma once
// Stands in for UIAlertView: a title, a message, an optional cancel button
// (index 0 when present) and further buttons numbered after it, and the
// delegate's button callback. Showing prints the alert and keeps it as the
// alert on screen (one at a time; a new one replaces it) and as the last
// alert shown, which tests read; a tap (from a test) calls the delegate with
// the button's index and takes the alert off the screen. Main thread only.

#include <functional>
#include <string>
#include <vector>

namespace kite {

class AlertView
{
public:
    struct Alert
    {
        std::string title;
        std::string message;
        /// Empty: no cancel button.
        std::string cancelButtonTitle;
        std::vector<std::string> otherButtonTitles;
        /// The delegate's alertView:clickedButtonAtIndex:; may be empty.
        std::function<void(int buttonIndex)> onClick;

        /// The index the platform gives the next added button.
        int nextButtonIndex() const;
    };

    static void show(const Alert& alert);
    /// An alert without delegate whose one button is the cancel button.
    static void showMessage(const std::string& title, const std::string& message, const std::string& buttonTitle);
    /// The last alert shown; empty texts when none was.
    static const Alert& lastShown();
    static int shownCount();
    /// Whether an alert is on screen.
    static bool isShowing();
    /// The user taps a button of the alert on screen: the delegate hears the
    /// index, then the alert goes. False when no alert shows or no button has
    /// that index.
    static bool tapButton(int buttonIndex);
    /// Takes the alert off the screen as code does (dismissWithClickedButton
    /// Index): the delegate's click callback is not called.
    static void dismiss();
};

} // namespace kite
