/*
 * Lays the buttons out in one row of indexes and turns the index of a tap back into the block to
 * run. The constructor fixes the indexes once, and clickedButtonAtIndex only compares against
 * them.
 */
#include "app/ISBlockActionSheet.h"

#include <utility>

namespace kite {

ISBlockActionSheet::ISBlockActionSheet(const std::string& title, const std::string& cancelButtonTitle,
                                       std::function<void()> cancelBlock, const std::string& destructiveButtonTitle,
                                       std::function<void()> destructiveBlock,
                                       const std::vector<std::string>& otherButtonTitles,
                                       std::function<void(int)> otherButtonBlock)
    : m_sTitle(title)
    , m_cancelBlock(std::move(cancelBlock))
    , m_destructiveBlock(std::move(destructiveBlock))
    , m_otherButtonBlock(std::move(otherButtonBlock))
{
    // An empty title means no such button, and its index stays -1. With "Delete", the others
    // "Copy" and "Move", and "Cancel", the indexes are 0, 1, 2 and 3.
    if (!destructiveButtonTitle.empty()) {
        m_nDestructiveButtonIndex = 0;
        m_nCustomFirstOtherButtonIndex = 1;
        m_buttonTitles.push_back(destructiveButtonTitle);
    }
    m_buttonTitles.insert(m_buttonTitles.end(), otherButtonTitles.begin(), otherButtonTitles.end());
    if (!cancelButtonTitle.empty()) {
        m_nCancelButtonIndex = static_cast<int>(m_buttonTitles.size());
        m_buttonTitles.push_back(cancelButtonTitle);
    }
}

void ISBlockActionSheet::clickedButtonAtIndex(int buttonIndex)
{
    // This must come first: -1 would otherwise match the index of an absent cancel or destructive
    // button.
    if (buttonIndex < 0)
        return;
    if (buttonIndex == m_nCancelButtonIndex) {
        if (m_cancelBlock)
            m_cancelBlock();
    } else if (buttonIndex == m_nDestructiveButtonIndex) {
        if (m_destructiveBlock)
            m_destructiveBlock();
    } else if (m_otherButtonBlock) {
        // In the example of the constructor, index 2 gives 2 - 1 = 1, the second of the other
        // buttons.
        m_otherButtonBlock(buttonIndex - m_nCustomFirstOtherButtonIndex);
    }
}

} // namespace kite
