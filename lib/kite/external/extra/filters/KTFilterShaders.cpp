/*
 * Supplies the GLSL sources of the sprite filters: constants for fixed text, functions for text
 * that is looked up or assembled. The colour shaders change one texel, while the sharpen and blur
 * shaders combine neighbouring texels with weights. The two stages of a program meet through
 * varyings, so a name, type or array size changed in one stage must change in the other.
 * KT_MVPMatrix is used but not declared in these texts, so they compile only with a declaration
 * put in front. KTFilter stores bare pointers to its sources, so each returned text has to outlive
 * the filters.
 */
#include "kite/external/extra/filters/KTFilterShaders.h"

#include "kite/core/gl/KTShaders.h"

#include <cstring>
#include <string>

namespace kite::extension::filter_shaders {

namespace {

// Scans the built-in shaders by index and compares the key's text, not its address. An unknown key
// gives null, which KTFilter::loadShader answers with no program.
const char* builtinVertexSource(const char* key)
{
    for (int type = 0; type < kKTBuiltinShaderCount; ++type) {
        const ktBuiltinShader* shader = ktGetBuiltinShader(type);
        if (std::strcmp(shader->key, key) == 0)
            return shader->vertexSource;
    }
    return nullptr;
}

} // namespace

const char* positionTextureVert()
{
    return builtinVertexSource("ShaderPositionTexture");
}

// KTDropShadowFilter pairs this stage with its own fragment shader and binds position, texture
// coordinate and colour for it.
const char* positionTextureColorVert()
{
    return builtinVertexSource("ShaderPositionTextureColor");
}

// ---- Colour adjustments: c is the texel under the fragment ----------------

const char* const kBrightnessFrag = R"(
varying vec2 v_texCoord;
uniform sampler2D KT_Texture0;
uniform float u_brightness;
void main()
{
    vec4 c = texture2D(KT_Texture0, v_texCoord);
    gl_FragColor = vec4(c.rgb + vec3(u_brightness), c.a);
}
)";

// Subtracting 0.5 puts mid grey at zero, so the scaling leaves it fixed. At contrast 2 a channel
// of 0.75 becomes 1.0 and one of 0.25 becomes 0.0; at contrast 0 every channel ends at 0.5. Alpha
// passes through.
const char* const kContrastFrag = R"(
varying vec2 v_texCoord;
uniform sampler2D KT_Texture0;
uniform float u_contrast;
void main()
{
    vec4 c = texture2D(KT_Texture0, v_texCoord);
    gl_FragColor = vec4((c.rgb - vec3(0.5)) * u_contrast + vec3(0.5), c.a);
}
)";

// Each whole step doubles or halves the colour: 0.2 becomes 0.4 at exposure 1 and 0.1 at -1. The
// factor reaches 1024 at the filter's upper limit of 10, far beyond the range lowp guarantees.
const char* const kExposureFrag = R"(
precision highp float;
varying vec2 v_texCoord;
uniform sampler2D KT_Texture0;
uniform float u_exposure;
void main()
{
    vec4 c = texture2D(KT_Texture0, v_texCoord);
    gl_FragColor = vec4(c.rgb * pow(2.0, u_exposure), c.a);
}
)";

const char* const kGammaFrag = R"(
varying vec2 v_texCoord;
uniform sampler2D KT_Texture0;
uniform float u_gamma;
void main()
{
    vec4 c = texture2D(KT_Texture0, v_texCoord);
    gl_FragColor = vec4(pow(c.rgb, vec3(u_gamma)), c.a);
}
)";

// Blends between the texel's grey value and its colour: 0 gives grey, 1 the original, and values
// above 1 push the channels further from grey. The weights sum to 1, so grey texels keep their
// value. Pure red has luminance 0.2125 and at 0.5 becomes about (0.61, 0.11, 0.11). The uniform
// takes the default lowp precision, which guarantees a range of only -2 to 2.
const char* const kSaturationFrag = R"(
precision lowp float;
varying highp vec2 v_texCoord;
uniform sampler2D KT_Texture0;
uniform float u_saturation;
const mediump vec3 luminanceWeighting = vec3(0.2125, 0.7154, 0.0721);
void main()
{
    lowp vec4 c = texture2D(KT_Texture0, v_texCoord);
    lowp float luminance = dot(c.rgb, luminanceWeighting);
    gl_FragColor = vec4(mix(vec3(luminance), c.rgb, u_saturation), c.a);
}
)";

// A rotation of the YIQ chroma by minus the adjustment (radians).
const char* const kHueFrag = R"(
varying vec2 v_texCoord;
uniform sampler2D KT_Texture0;
uniform float u_hueAdjust;
const vec4 kRGBToYPrime = vec4(0.299, 0.587, 0.114, 0.0);
const vec4 kRGBToI = vec4(0.595716, -0.274453, -0.321263, 0.0);
const vec4 kRGBToQ = vec4(0.211456, -0.522591, 0.31135, 0.0);
const vec4 kYIQToR = vec4(1.0, 0.9563, 0.6210, 0.0);
const vec4 kYIQToG = vec4(1.0, -0.2721, -0.6474, 0.0);
const vec4 kYIQToB = vec4(1.0, -1.1070, 1.7046, 0.0);
void main()
{
    vec4 c = texture2D(KT_Texture0, v_texCoord);
    float y = dot(c, kRGBToYPrime);
    float i = dot(c, kRGBToI);
    float q = dot(c, kRGBToQ);
    float hue = atan(q, i) - u_hueAdjust;
    float chroma = sqrt(i * i + q * q);
    q = chroma * sin(hue);
    i = chroma * cos(hue);
    vec4 yiq = vec4(y, i, q, 0.0);
    gl_FragColor = vec4(dot(yiq, kYIQToR), dot(yiq, kYIQToG), dot(yiq, kYIQToB), c.a);
}
)";

// Each factor scales its own channel: 1 keeps it, 0 removes it. With factors (0.5, 1, 2) the
// colour (0.4, 0.4, 0.4) becomes (0.2, 0.4, 0.8). Alpha is left alone.
const char* const kRGBFrag = R"(
varying vec2 v_texCoord;
uniform sampler2D KT_Texture0;
uniform float u_redAdj;
uniform float u_greenAdj;
uniform float u_blueAdj;
void main()
{
    vec4 c = texture2D(KT_Texture0, v_texCoord);
    gl_FragColor = vec4(c.r * u_redAdj, c.g * u_greenAdj, c.b * u_blueAdj, c.a);
}
)";

// Undoes a blend with white: if c = clear * (1 - d) + d, this returns clear. A channel of 0.6 with
// d = 0.2 gives 0.4 / 0.8 = 0.5. A negative d adds haze instead: 0.5 with d = -0.25 gives 0.6. The
// amount d varies linearly with the vertical texture coordinate and must stay away from 1, where
// the divisor is zero. Alpha goes through the same formula, and an alpha of 1 stays 1.
const char* const kHazeFrag = R"(
varying vec2 v_texCoord;
uniform sampler2D KT_Texture0;
uniform lowp float u_hazeDistance;
uniform highp float u_slope;
void main()
{
    highp vec4 c = texture2D(KT_Texture0, v_texCoord);
    highp float d = v_texCoord.y * u_slope + u_hazeDistance;
    gl_FragColor = (c - d * vec4(1.0, 1.0, 1.0, 1.0)) / (1.0 - d);
}
)";

// The only colour filter that follows the sprite's colour and opacity.
const char* const kGrayFrag = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D KT_Texture0;
uniform vec4 u_grayParam;
void main()
{
    vec4 c = texture2D(KT_Texture0, v_texCoord);
    float g = dot(c.rgba, u_grayParam);
    gl_FragColor = vec4(g, g, g, c.a) * v_fragmentColor;
}
)";

// ---- Sharpen: the centre against its four neighbours -----------------------

const char* const kSharpenVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
uniform float u_sharpness;
uniform float u_widthFactor;
uniform float u_heightFactor;
varying vec2 v_texCoord;
varying vec2 v_leftTexCoord;
varying vec2 v_rightTexCoord;
varying vec2 v_topTexCoord;
varying vec2 v_bottomTexCoord;
varying float v_centerMultiplier;
varying float v_edgeMultiplier;
void main()
{
    gl_Position = KT_MVPMatrix * a_position;
    vec2 widthStep = vec2(u_widthFactor, 0.0);
    vec2 heightStep = vec2(0.0, u_heightFactor);
    v_texCoord = a_texCoord;
    v_leftTexCoord = a_texCoord - widthStep;
    v_rightTexCoord = a_texCoord + widthStep;
    v_topTexCoord = a_texCoord + heightStep;
    v_bottomTexCoord = a_texCoord - heightStep;
    v_centerMultiplier = 1.0 + 4.0 * u_sharpness;
    v_edgeMultiplier = u_sharpness;
}
)";

const char* const kSharpenFrag = R"(
varying vec2 v_texCoord;
varying vec2 v_leftTexCoord;
varying vec2 v_rightTexCoord;
varying vec2 v_topTexCoord;
varying vec2 v_bottomTexCoord;
varying float v_centerMultiplier;
varying float v_edgeMultiplier;
uniform sampler2D KT_Texture0;
void main()
{
    vec3 c = texture2D(KT_Texture0, v_texCoord).rgb;
    vec3 left = texture2D(KT_Texture0, v_leftTexCoord).rgb;
    vec3 right = texture2D(KT_Texture0, v_rightTexCoord).rgb;
    vec3 top = texture2D(KT_Texture0, v_topTexCoord).rgb;
    vec4 bottom = texture2D(KT_Texture0, v_bottomTexCoord);
    vec3 rgb = c * v_centerMultiplier - (left + right + top + bottom.rgb) * v_edgeMultiplier;
    gl_FragColor = vec4(rgb, bottom.a);
}
)";

// ---- Drop shadow: a sepia vignette over window coordinates; always opaque ---

// The vignette is smoothstep(0.75, 0.30, len) written out: smoothstep with
// its edges reversed is undefined in GLSL ES.
const char* const kDropShadowFrag = R"(
varying vec2 v_texCoord;
uniform sampler2D KT_Texture0;
uniform vec2 u_resolution;
void main()
{
    vec4 c = texture2D(KT_Texture0, v_texCoord);
    vec2 pos = gl_FragCoord.xy / u_resolution - vec2(0.5);
    pos.x = pos.x * u_resolution.x / u_resolution.y;
    float len = length(pos);
    float t = clamp((len - 0.75) / ((0.75 - 0.45) - 0.75), 0.0, 1.0);
    float vignette = t * t * (3.0 - 2.0 * t);
    vec3 rgb = mix(c.rgb, c.rgb * vignette, 0.5);
    float gray = dot(rgb, vec3(0.299, 0.587, 0.144));
    vec3 sepia = vec3(gray) * vec3(1.2, 1.0, 0.8);
    gl_FragColor = vec4(mix(rgb, sepia, 0.75), 1.0);
}
)";

// ---- 15-tap blurs: coordinates 0..6 run from -r to -r/7, 7..13 from +r/7 to +r

namespace {

// The blur stages of both directions: @STEP@ is the offset of o along the
// blur's axis.
constexpr const char* kBlurVertTemplate = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform float u_radius;
varying vec2 v_texCoord;
varying vec2 v_blurTexCoords[14];
varying vec4 v_fragmentColor;
vec2 blurStep(float o)
{
    return @STEP@;
}
void main()
{
    gl_Position = KT_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
    for (int i = 0; i < 7; ++i) {
        vec2 o = blurStep(u_radius / 7.0 * float(7 - i));
        v_blurTexCoords[i] = a_texCoord - o;
        v_blurTexCoords[13 - i] = a_texCoord + o;
    }
}
)";

// The 9-tap blurs: step = radius / resolution; the weights sum to 0.98.
constexpr const char* kGaussianBlurFragTemplate = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D KT_Texture0;
uniform float u_radius;
uniform float u_resolution;
void main()
{
    vec2 s = @STEP@;
    vec4 sum = texture2D(KT_Texture0, v_texCoord) * 0.16;
    sum += (texture2D(KT_Texture0, v_texCoord - 1.0 * s) + texture2D(KT_Texture0, v_texCoord + 1.0 * s)) * 0.15;
    sum += (texture2D(KT_Texture0, v_texCoord - 2.0 * s) + texture2D(KT_Texture0, v_texCoord + 2.0 * s)) * 0.12;
    sum += (texture2D(KT_Texture0, v_texCoord - 3.0 * s) + texture2D(KT_Texture0, v_texCoord + 3.0 * s)) * 0.09;
    sum += (texture2D(KT_Texture0, v_texCoord - 4.0 * s) + texture2D(KT_Texture0, v_texCoord + 4.0 * s)) * 0.05;
    gl_FragColor = v_fragmentColor * sum;
}
)";

/// The template with its step expression filled in.
std::string withStep(const char* shaderTemplate, const char* step)
{
    std::string source = shaderTemplate;
    // Only the first marker is replaced, and 6 is the length of "@STEP@". A template has to
    // contain the marker once: without it find returns npos and replace throws std::out_of_range.
    source.replace(source.find("@STEP@"), 6, step);
    return source;
}

} // namespace

// Moves the 14 side taps along x. The radius is in texture coordinates: 0.07 gives steps of 0.01,
// so v_blurTexCoords[0] and [13] lie 0.07 to either side and [6] and [7] lie 0.01 away. kBlurFrag
// relies on this order to give mirrored taps the same weight.
const char* hBlurVert()
{
    // The static string is built on the first call and lives until the program ends; c_str of an
    // ordinary local would dangle on return.
    static const std::string source = withStep(kBlurVertTemplate, "vec2(o, 0.0)");
    return source.c_str();
}

// The same taps along y. A Gaussian is separable, so applying this pass to the result of the
// horizontal one blurs in both directions.
const char* vBlurVert()
{
    static const std::string source = withStep(kBlurVertTemplate, "vec2(0.0, o)");
    return source.c_str();
}

// Samples four steps to either side along x. A radius of 4 over a resolution of 1024 gives a step
// of about 0.0039, so the outermost taps lie about 0.0156 away. The resolution is a divisor and
// must not be zero when this shader draws. The sum is multiplied by the vertex colour, so tint and
// opacity carried there still apply.
const char* gaussianHBlurFrag()
{
    static const std::string source = withStep(kGaussianBlurFragTemplate, "vec2(u_radius / u_resolution, 0.0)");
    return source.c_str();
}

// The vertical counterpart: only the y component of the step differs, while the weights and the
// uniforms are the same.
const char* gaussianVBlurFrag()
{
    static const std::string source = withStep(kGaussianBlurFragTemplate, "vec2(0.0, u_radius / u_resolution)");
    return source.c_str();
}

// Gaussian weights (standard deviation 2.5 at 0 to 6 steps; the outermost
// pair makes the sum 1).
const char* const kBlurFrag = R"(
varying vec2 v_texCoord;
varying vec2 v_blurTexCoords[14];
uniform sampler2D KT_Texture0;
void main()
{
    vec4 sum = vec4(0.0);
    sum += texture2D(KT_Texture0, v_blurTexCoords[0]) * 0.0044299121055113265;
    sum += texture2D(KT_Texture0, v_blurTexCoords[1]) * 0.00895781211794;
    sum += texture2D(KT_Texture0, v_blurTexCoords[2]) * 0.0215963866053;
    sum += texture2D(KT_Texture0, v_blurTexCoords[3]) * 0.0443683338718;
    sum += texture2D(KT_Texture0, v_blurTexCoords[4]) * 0.0776744219933;
    sum += texture2D(KT_Texture0, v_blurTexCoords[5]) * 0.115876621105;
    sum += texture2D(KT_Texture0, v_blurTexCoords[6]) * 0.147308056121;
    sum += texture2D(KT_Texture0, v_texCoord) * 0.159576912161;
    sum += texture2D(KT_Texture0, v_blurTexCoords[7]) * 0.147308056121;
    sum += texture2D(KT_Texture0, v_blurTexCoords[8]) * 0.115876621105;
    sum += texture2D(KT_Texture0, v_blurTexCoords[9]) * 0.0776744219933;
    sum += texture2D(KT_Texture0, v_blurTexCoords[10]) * 0.0443683338718;
    sum += texture2D(KT_Texture0, v_blurTexCoords[11]) * 0.0215963866053;
    sum += texture2D(KT_Texture0, v_blurTexCoords[12]) * 0.00895781211794;
    sum += texture2D(KT_Texture0, v_blurTexCoords[13]) * 0.0044299121055113265;
    gl_FragColor = sum;
}
)";

// ---- Zoom and motion blurs: 0.18 x the centre plus four weighted pairs ------

const char* const kZoomBlurFrag = R"(
precision highp float;
varying vec2 v_texCoord;
uniform sampler2D KT_Texture0;
uniform float u_blurSize;
uniform vec2 u_blurCenter;
void main()
{
    vec2 o = 1.0 / 100.0 * (u_blurCenter - v_texCoord) * u_blurSize;
    vec4 sum = texture2D(KT_Texture0, v_texCoord) * 0.18;
    sum += (texture2D(KT_Texture0, v_texCoord + 1.0 * o) + texture2D(KT_Texture0, v_texCoord - 1.0 * o)) * 0.15;
    sum += (texture2D(KT_Texture0, v_texCoord + 2.0 * o) + texture2D(KT_Texture0, v_texCoord - 2.0 * o)) * 0.12;
    sum += (texture2D(KT_Texture0, v_texCoord + 3.0 * o) + texture2D(KT_Texture0, v_texCoord - 3.0 * o)) * 0.09;
    sum += (texture2D(KT_Texture0, v_texCoord + 4.0 * o) + texture2D(KT_Texture0, v_texCoord - 4.0 * o)) * 0.05;
    gl_FragColor = sum;
}
)";

// Places four taps on each side of the texel along one direction vector. With a step of (0.01, 0)
// and x = 0.5, v_backward holds 0.49 down to 0.46 and v_forward 0.51 up to 0.54. The step is the
// same for all vertices, so the interpolated coordinates are exact for every fragment.
const char* const kMotionBlurVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
uniform vec2 u_directionalTexelStep;
varying vec2 v_texCoord;
varying vec2 v_backward[4];
varying vec2 v_forward[4];
void main()
{
    gl_Position = KT_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
    v_backward[0] = a_texCoord - 1.0 * u_directionalTexelStep;
    v_backward[1] = a_texCoord - 2.0 * u_directionalTexelStep;
    v_backward[2] = a_texCoord - 3.0 * u_directionalTexelStep;
    v_backward[3] = a_texCoord - 4.0 * u_directionalTexelStep;
    v_forward[0] = a_texCoord + 1.0 * u_directionalTexelStep;
    v_forward[1] = a_texCoord + 2.0 * u_directionalTexelStep;
    v_forward[2] = a_texCoord + 3.0 * u_directionalTexelStep;
    v_forward[3] = a_texCoord + 4.0 * u_directionalTexelStep;
}
)";

// The weights sum to 0.18 + 2 * (0.15 + 0.12 + 0.09 + 0.05) = 1, so a zero step, where all taps
// meet, returns the texel unchanged. At an edge with a white centre and white forward taps but
// black backward taps, the result is 0.18 + 0.41 = 0.59. Index n of both arrays has to be the tap
// n + 1 steps away, as kMotionBlurVert fills them, for the weights to fall off with distance.
const char* const kMotionBlurFrag = R"(
precision highp float;
varying vec2 v_texCoord;
varying vec2 v_backward[4];
varying vec2 v_forward[4];
uniform sampler2D KT_Texture0;
void main()
{
    vec4 sum = texture2D(KT_Texture0, v_texCoord) * 0.18;
    sum += (texture2D(KT_Texture0, v_backward[0]) + texture2D(KT_Texture0, v_forward[0])) * 0.15;
    sum += (texture2D(KT_Texture0, v_backward[1]) + texture2D(KT_Texture0, v_forward[1])) * 0.12;
    sum += (texture2D(KT_Texture0, v_backward[2]) + texture2D(KT_Texture0, v_forward[2])) * 0.09;
    sum += (texture2D(KT_Texture0, v_backward[3]) + texture2D(KT_Texture0, v_forward[3])) * 0.05;
    gl_FragColor = sum;
}
)";

} // namespace kite::extension::filter_shaders
