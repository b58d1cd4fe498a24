/*
 * Forward-declares the sprite filter classes in kite::extension, then brings each into kite with a
 * using-declaration, so kite::KTHueFilter and kite::extension::KTHueFilter are the same type. The
 * declarations stand first because a using-declaration needs a name that already exists. The types
 * stay incomplete here: pointers and references to them compile, while calling a method or
 * converting to a base class needs the class's own header.
 */
#pragma once
// The generated code names the sprite filter classes without their namespace.

namespace kite::extension {
// A class added to this list needs its using-declaration below too, or kite does not know its
// short name.
class KTFilteredSprite;
class KTFilteredSpriteWithOne;
class KTFilteredSpriteWithMulti;
class KTFilter;
class KTSingleFloatParamFilter;
class KTBlurBaseFilter;
class KTHBlurFilter;
class KTVBlurFilter;
class KTGaussianHBlurFilter;
class KTGaussianVBlurFilter;
class KTZoomBlurFilter;
class KTMotionBlurFilter;
class KTBrightnessFilter;
class KTContrastFilter;
class KTDropShadowFilter;
class KTExposureFilter;
class KTGammaFilter;
class KTGrayFilter;
class KTHazeFilter;
class KTHueFilter;
class KTMaskFilter;
class KTRGBFilter;
class KTSaturationFilter;
class KTSharpenFilter;
}

namespace kite {
using extension::KTBlurBaseFilter;
using extension::KTBrightnessFilter;
using extension::KTContrastFilter;
using extension::KTDropShadowFilter;
using extension::KTExposureFilter;
using extension::KTFilter;
using extension::KTFilteredSprite;
using extension::KTFilteredSpriteWithMulti;
using extension::KTFilteredSpriteWithOne;
using extension::KTGammaFilter;
using extension::KTGaussianHBlurFilter;
using extension::KTGaussianVBlurFilter;
using extension::KTGrayFilter;
using extension::KTHazeFilter;
using extension::KTHBlurFilter;
using extension::KTHueFilter;
using extension::KTMaskFilter;
using extension::KTMotionBlurFilter;
using extension::KTRGBFilter;
using extension::KTSaturationFilter;
using extension::KTSharpenFilter;
using extension::KTSingleFloatParamFilter;
using extension::KTVBlurFilter;
using extension::KTZoomBlurFilter;
}
