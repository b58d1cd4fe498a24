/*
 * Keeps a single sheet's state in file-level variables, which showing overwrites and a tap or
 * dismissal partly resets, leaving the titles readable. Button indexes follow the order
 * buttonTitles builds; the tap's range check relies on it too.
 */
#include "kite/host/ActionSheet.h"

#include <cstdio>

namespace kite {

namespace {
ActionSheet::Sheet s_lastSheet;
View* s_pView = nullptr;
float s_fX = 0;
float s_fY = 0;
bool s_showing = false;
} // namespace

std::vector<std::string> ActionSheet::Sheet::buttonTitles() const
{
    std::vector<std::string> titles;
    if (!destructiveButtonTitle.empty())
        titles.push_back(destructiveButtonTitle);
    titles.insert(titles.end(), otherButtonTitles.begin(), otherButtonTitles.end());
    if (!cancelButtonTitle.empty())
        titles.push_back(cancelButtonTitle);
    return titles;
}

int ActionSheet::Sheet::cancelButtonIndex() const
{
    // With a destructive title, two others and a cancel title the list has four entries, so this
    // gives 3.
    return cancelButtonTitle.empty() ? -1 : static_cast<int>(buttonTitles().size()) - 1;
}

void ActionSheet::showFromPoint(const Sheet& sheet, View* pView, float x, float y, bool /*animated*/)
{
    s_lastSheet = sheet;
    s_pView = pView;
    s_fX = x;
    s_fY = y;
    s_showing = true;
    printf("Kite: [action sheet] %s (%zu buttons)\n", sheet.title.c_str(), sheet.buttonTitles().size());
    fflush(stdout);
}

const ActionSheet::Sheet& ActionSheet::lastShown()
{
    return s_lastSheet;
}

View* ActionSheet::lastView()
{
    return s_pView;
}

float ActionSheet::lastX()
{
    return s_fX;
}

float ActionSheet::lastY()
{
    return s_fY;
}

bool ActionSheet::isShowing()
{
    return s_showing;
}

bool ActionSheet::tapButton(int buttonIndex)
{
    if (!s_showing || buttonIndex < 0 || buttonIndex >= static_cast<int>(s_lastSheet.buttonTitles().size()))
        return false;
    // The flag and the stored callback are reset before the call; done afterwards, the resets
    // would wipe out a sheet shown from inside it.
    s_showing = false;
    // The delegate may show the next sheet: it runs from a copy.
    const std::function<void(int)> onDismiss = std::move(s_lastSheet.onDismiss);
    s_lastSheet.onDismiss = nullptr;
    if (onDismiss)
        onDismiss(buttonIndex);
    return true;
}

void ActionSheet::dismiss()
{
    s_showing = false;
    s_lastSheet.onDismiss = nullptr;
    // Unlike a tap, this also forgets the view; the titles and the point stay.
    s_pView = nullptr;
}

} // namespace kite
