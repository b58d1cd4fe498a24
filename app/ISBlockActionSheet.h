#pragma once
// An action sheet whose buttons run blocks: a destructive button (first,
// when titled), the other buttons in order, then the cancel button (last).
// The other-button block gets the button's position among the other
// buttons (0 for the first). The shell carries it; nothing creates one at
// launch. Main thread only.

#include <functional>
#include <string>
#include <vector>

namespace kite {

class ISBlockActionSheet
{
public:
    ISBlockActionSheet(const std::string& title, const std::string& cancelButtonTitle,
                       std::function<void()> cancelBlock, const std::string& destructiveButtonTitle,
                       std::function<void()> destructiveBlock, const std::vector<std::string>& otherButtonTitles,
                       std::function<void(int)> otherButtonBlock);

    const std::string& getTitle() const { return m_sTitle; }
    /// Every button title by index.
    const std::vector<std::string>& getButtonTitles() const { return m_buttonTitles; }
    /// -1 when the sheet has no such button.
    int getCancelButtonIndex() const { return m_nCancelButtonIndex; }
    int getDestructiveButtonIndex() const { return m_nDestructiveButtonIndex; }

    /// The sheet's own delegate callback: a tap on a button.
    void clickedButtonAtIndex(int buttonIndex);

private:
    std::string m_sTitle;
    std::vector<std::string> m_buttonTitles;
    int m_nCancelButtonIndex = -1;
    int m_nDestructiveButtonIndex = -1;
    int m_nCustomFirstOtherButtonIndex = 0;
    std::function<void()> m_cancelBlock;
    std::function<void()> m_destructiveBlock;
    std::function<void(int)> m_otherButtonBlock;
};

} // namespace kite
