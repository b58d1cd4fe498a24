#pragma once
// Scaling of avatar pictures: the shorter side brought to a maximum width,
// and the picture scaled to fill a size, centred, the overflow cut off.
// Results are new autoreleased images of straight RGBA; the scaling filters
// colour with alpha premultiplied, so transparent edges do not darken.
// Class methods only; any thread that owns its images.

namespace kite {

class KTImage;
class KTSize;

class PNUtils
{
public:
    PNUtils() = delete;

    /// A picture narrower than maxWidth comes back re-encoded as JPEG of
    /// quality 90 (same size, alpha composed over black). Otherwise the
    /// shorter side becomes maxWidth and the other keeps the proportion
    /// (rounded to whole pixels). Null when the image is empty or the result
    /// cannot be made.
    static KTImage* imageByScalingToMaxSize(KTImage* image, int maxWidth);
    /// The picture scaled by the larger of the two factors that make it fill
    /// targetSize (whole pixels), centred on the other axis. Null, with the
    /// log line "could not scale image", when no picture can be drawn.
    static KTImage* imageByScalingAndCroppingForSourceImage(KTImage* image, const KTSize& targetSize);
};

} // namespace kite
