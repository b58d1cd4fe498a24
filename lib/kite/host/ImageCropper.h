#pragma once
// Stands in for the image-cropping screen: made from a picture, the crop
// frame (points, on the screen) and the scale limit (how far the user may
// magnify the picture). The user moves and scales the picture under the
// frame; here the tests say which region of the picture (pixels) ends up
// under the frame, and the screen cuts it out. The receiver hears the cut
// picture or the cancel; the presenter dismisses the screen. Main thread only.

#include "kite/host/Image.h"
#include "kite/host/PictureScreen.h"
#include "kite/host/View.h"

namespace kite {

class ImageCropper : public PictureScreen
{
public:
    ImageCropper(Image image, const Rect& cropFrame, float scaleLimit);

    const Image& getImage() const { return m_image; }
    const Rect& getCropFrame() const { return m_tCropFrame; }
    float getScaleLimit() const { return m_fScaleLimit; }

    /// The user is done (tests): the region's edges are rounded to whole
    /// pixels and the receiver hears the cut picture. False when the screen
    /// is not presented, or the region is empty or not inside the picture.
    bool crop(const Rect& region);

private:
    Image m_image;
    Rect m_tCropFrame;
    float m_fScaleLimit;
};

} // namespace kite
