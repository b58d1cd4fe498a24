/*
 * Ends a presented screen through one of two stored callbacks, returning false without calling
 * either when nothing presents it, and true even if no callback was set.
 */
#include "kite/host/PictureScreen.h"

namespace kite {

void PictureScreen::setReceiver(std::function<void(const Image&)> onPicture, std::function<void()> onCancel)
{
    m_onPicture = std::move(onPicture);
    m_onCancel = std::move(onCancel);
}

bool PictureScreen::cancel()
{
    if (getPresentingViewController() == nullptr)
        return false;
    // The receiver may free this screen: it runs from a copy, last.
    const std::function<void()> onCancel = m_onCancel;
    if (onCancel)
        onCancel();
    return true;
}

bool PictureScreen::deliver(const Image& picture)
{
    if (getPresentingViewController() == nullptr)
        return false;
    // Copied as in cancel(): the call may destroy m_onPicture with the screen.
    const std::function<void(const Image&)> onPicture = m_onPicture;
    if (onPicture)
        onPicture(picture);
    return true;
}

} // namespace kite
