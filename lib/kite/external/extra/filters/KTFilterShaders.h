#pragma once
// The GLSL ES sources of the sprite filters' programs. Every stage computes
// the clip position as KT_MVPMatrix x a_position and samples the sprite's
// texture through KT_Texture0; the engine's program class puts the precision
// line and the built-in uniform declarations ahead of each source.

namespace kite::extension::filter_shaders {

/// The engine's own position-texture vertex stage (passes v_texCoord).
const char* positionTextureVert();
/// The engine's own position-texture-colour vertex stage (also passes
/// v_fragmentColor).
const char* positionTextureColorVert();

extern const char* const kBrightnessFrag;
extern const char* const kContrastFrag;
extern const char* const kExposureFrag;
extern const char* const kGammaFrag;
extern const char* const kSaturationFrag;
extern const char* const kHueFrag;
extern const char* const kRGBFrag;
extern const char* const kHazeFrag;
extern const char* const kGrayFrag;
extern const char* const kSharpenVert;
extern const char* const kSharpenFrag;
extern const char* const kDropShadowFrag;
/// The 15-tap blurs' vertex stages (the taps' coordinates) and their one
/// fragment stage.
const char* hBlurVert();
const char* vBlurVert();
extern const char* const kBlurFrag;
/// The 9-tap blurs' fragment stages.
const char* gaussianHBlurFrag();
const char* gaussianVBlurFrag();
extern const char* const kZoomBlurFrag;
extern const char* const kMotionBlurVert;
extern const char* const kMotionBlurFrag;

} // namespace kite::extension::filter_shaders
