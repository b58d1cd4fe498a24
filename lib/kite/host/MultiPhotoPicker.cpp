/*
 * Presents itself from a given controller, waits for finish, then dismisses itself and passes the
 * chosen assets to the receiver from the dismissal's completion callback.
 */
#include "kite/host/MultiPhotoPicker.h"

namespace kite {

MultiPhotoPicker::MultiPhotoPicker(int showType, int status, int maxCount, Receiver receiver)
    : m_nShowType(showType)
    , m_nStatus(status)
    , m_nMaxCount(maxCount)
    , m_receiver(std::move(receiver))
{
}

bool MultiPhotoPicker::showFrom(ViewController* pController)
{
    return pController != nullptr && pController->presentViewController(this, true, nullptr);
}

bool MultiPhotoPicker::finish(const std::vector<std::string>& assets, bool originals)
{
    // A null presenting controller means the picker is not shown; with a limit of 3, three assets
    // pass and four are refused.
    if (getPresentingViewController() == nullptr || assets.size() > static_cast<size_t>(m_nMaxCount))
        return false;
    // The receiver may free this picker: it runs from a copy, last.
    const Receiver receiver = m_receiver;
    dismissViewController(true, [&receiver, &assets, originals] {
        if (receiver)
            receiver(assets, originals);
    });
    return true;
}

} // namespace kite
