#pragma once
// Stands in for UIActionSheet: a title, a destructive button (first, when
// titled), further buttons in order and a cancel button (last, when titled),
// shown from a point of a view, and the delegate's dismissal callback.
// Showing keeps the sheet as the one on screen (a new one replaces it) and
// as the last shown; a tap (from a test) takes it off the screen, then the
// delegate hears the button's index. Main thread only.

#include <functional>
#include <string>
#include <vector>

namespace kite {

class View;

class ActionSheet
{
public:
    struct Sheet
    {
        std::string title;
        std::string cancelButtonTitle;
        std::string destructiveButtonTitle;
        std::vector<std::string> otherButtonTitles;
        /// The delegate's actionSheet:didDismissWithButtonIndex:; may be empty.
        std::function<void(int buttonIndex)> onDismiss;

        /// Every button title by index.
        std::vector<std::string> buttonTitles() const;
        /// -1 without a cancel button.
        int cancelButtonIndex() const;
    };

    /// Shows the sheet from the point (points) of the view.
    static void showFromPoint(const Sheet& sheet, View* pView, float x, float y, bool animated);
    /// The last sheet shown; empty texts when none was.
    static const Sheet& lastShown();
    /// Where the last sheet was shown from.
    static View* lastView();
    static float lastX();
    static float lastY();
    static bool isShowing();
    /// The user taps a button of the sheet on screen; false when no sheet
    /// shows or no button has that index.
    static bool tapButton(int buttonIndex);
    /// The sheet leaves without a tap (tests' clean-up); nobody hears it.
    static void dismiss();
};

} // namespace kite
