#pragma once
// Stands in for UIAlertView as far as the engine shows one: a title, a
// message and a cancel button, no delegate. Showing prints the alert (there
// is no one to tap it here) and keeps it as the last alert shown, which
// tests read. Main thread only.

#include <string>

namespace kite {

class AlertView
{
public:
    struct Alert
    {
        std::string title;
        std::string message;
        std::string cancelButtonTitle;
    };

    static void show(const Alert& alert);
    /// The last alert shown; empty texts when none was.
    static const Alert& lastShown();
    static int shownCount();
};

} // namespace kite
