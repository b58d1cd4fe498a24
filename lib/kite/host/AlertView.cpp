/*
 * Keeps one alert in file-level state that the static methods share. Showing stores a copy and
 * raises the flag; a tap or a dismissal lowers it and drops the callback. The texts stay readable
 * through lastShown afterwards.
 */
#include "kite/host/AlertView.h"

#include <cstdio>
#include <utility>

namespace kite {

namespace {
AlertView::Alert s_lastAlert;
int s_shownCount = 0;
bool s_showing = false;
} // namespace

int AlertView::Alert::nextButtonIndex() const
{
    // With a cancel button and two others this gives 3, so taps 0 to 2 are valid.
    return static_cast<int>(otherButtonTitles.size()) + (cancelButtonTitle.empty() ? 0 : 1);
}

void AlertView::show(const Alert& alert)
{
    s_lastAlert = alert;
    s_showing = true;
    ++s_shownCount;
    printf("Kite: [alert] %s: %s [%s]\n", alert.title.c_str(), alert.message.c_str(),
           alert.cancelButtonTitle.c_str());
    fflush(stdout);
}

void AlertView::showMessage(const std::string& title, const std::string& message, const std::string& buttonTitle)
{
    Alert alert;
    alert.title = title;
    alert.message = message;
    alert.cancelButtonTitle = buttonTitle;
    show(alert);
}

const AlertView::Alert& AlertView::lastShown()
{
    return s_lastAlert;
}

int AlertView::shownCount()
{
    return s_shownCount;
}

bool AlertView::isShowing()
{
    return s_showing;
}

bool AlertView::tapButton(int buttonIndex)
{
    if (!s_showing || buttonIndex < 0 || buttonIndex >= s_lastAlert.nextButtonIndex())
        return false;
    // Lowered before the callback runs, so that an alert shown from inside it stays on screen.
    s_showing = false;
    // The callback may show the next alert: it runs from a copy.
    const std::function<void(int)> onClick = std::move(s_lastAlert.onClick);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
    s_lastAlert.onClick = nullptr;
    if (onClick)
        onClick(buttonIndex);
    return true;
}

void AlertView::dismiss()
{
    s_showing = false;
    s_lastAlert.onClick = nullptr;
}

} // namespace kite
