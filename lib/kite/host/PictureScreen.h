#pragma once
// A screen that the user ends with a picture or a cancel (the image picker,
// the cropper): its receiver hears which. The presenter dismisses it.
// Main thread only.

#include "kite/host/ViewController.h"

#include <functional>

namespace kite {

struct Image;

class PictureScreen : public ViewController
{
public:
    /// The receiver: the picture, or the cancel.
    void setReceiver(std::function<void(const Image& picture)> onPicture, std::function<void()> onCancel);

    /// The user cancels (tests); false when the screen is not presented.
    /// The receiver call comes last: it may free the screen.
    bool cancel();

protected:
    /// Hands the picture to the receiver, last; false when the screen is
    /// not presented.
    bool deliver(const Image& picture);

private:
    std::function<void(const Image&)> m_onPicture;
    std::function<void()> m_onCancel;
};

} // namespace kite
