/*
 * Keeps the GLSL text of the built-in programs and a constant table that pairs a vertex stage with
 * a fragment stage, a cache key and the attributes to bind. Several programs share one vertex
 * stage, so a change to a shared source reaches each program that uses it. No stage declares
 * KT_MVPMatrix, so the code that compiles them has to supply the declaration. Varyings must match
 * by name and type between the two stages of a pair, or the link fails.
 */
#include "kite/core/gl/KTShaders.h"

#include "kite/core/gl/KTGLStateCache.h"

namespace kite {

namespace {

// Vertex stages. Colour varyings are low precision, texture coordinates
// medium, as every fragment stage declares them.

constexpr const char* kPositionTextureColorVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
void main()
{
    gl_Position = KT_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// For untextured geometry with a colour at each vertex; GL interpolates the colour across the
// primitive.
constexpr const char* kPositionColorVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
varying lowp vec4 v_fragmentColor;
void main()
{
    gl_Position = KT_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

// Reads no colour attribute, so a draw with this stage needs only positions and texture
// coordinates. Any tint has to come from the fragment stage.
constexpr const char* kPositionTextureVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
varying mediump vec2 v_texCoord;
void main()
{
    gl_Position = KT_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

// One colour serves the whole draw. gl_PointSize matters only when points are drawn, and
// u_pointSize is 0 after linking until it is set.
constexpr const char* kPositionUColorVert = R"(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;
varying lowp vec4 v_fragmentColor;
void main()
{
    gl_Position = KT_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
}
)";

// The colour arrives premultiplied by its alpha; the texture coordinate
// measures the distance from the centre of a round point or line cap.
constexpr const char* kPositionLengthTextureColorVert = R"(
attribute vec4 a_position;
attribute vec2 a_texcoord;
attribute vec4 a_color;
varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;
void main()
{
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texcoord = a_texcoord;
    gl_Position = KT_MVPMatrix * a_position;
}
)";

// Fragment stages.

constexpr const char* kPositionTextureColorFrag = R"(
precision lowp float;
varying vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D KT_Texture0;
void main()
{
    gl_FragColor = v_fragmentColor * texture2D(KT_Texture0, v_texCoord);
}
)";

// "u_texture" is never set: it keeps its default, texture unit 0.
constexpr const char* kPositionTextureGrayFrag = R"(
precision mediump float;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main()
{
    vec4 texel = texture2D(u_texture, v_texCoord);
    float grey = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(grey, grey, grey, texel.a);
}
)";

// KT_alpha_value is set by the program's users.
constexpr const char* kPositionTextureColorAlphaTestFrag = R"(
precision lowp float;
varying vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D KT_Texture0;
uniform float KT_alpha_value;
void main()
{
    vec4 texel = texture2D(KT_Texture0, v_texCoord);
    if (texel.a <= KT_alpha_value)
        discard;
    gl_FragColor = texel * v_fragmentColor;
}
)";

// Writes the interpolated colour unchanged, so the vertex colours must already suit the blend
// function in use, premultiplied or not.
constexpr const char* kPositionColorFrag = R"(
precision lowp float;
varying vec4 v_fragmentColor;
void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

// Outputs the texel as it is, with no tint or opacity applied.
constexpr const char* kPositionTextureFrag = R"(
precision lowp float;
varying mediump vec2 v_texCoord;
uniform sampler2D KT_Texture0;
void main()
{
    gl_FragColor = texture2D(KT_Texture0, v_texCoord);
}
)";

// GL starts uniforms at zero, so this program draws transparent black until u_color is set.
constexpr const char* kPositionTextureUColorFrag = R"(
precision lowp float;
uniform vec4 u_color;
varying mediump vec2 v_texCoord;
uniform sampler2D KT_Texture0;
void main()
{
    gl_FragColor = texture2D(KT_Texture0, v_texCoord) * u_color;
}
)";

// An alpha-only texture samples as black plus alpha, so the colour comes from the vertex alone and
// the texel scales just the alpha: vertex alpha 1.0 with texel alpha 0.5 gives 0.5. The colour is
// not multiplied by the texel's alpha, so the output is not premultiplied by it.
constexpr const char* kPositionTextureA8ColorFrag = R"(
precision lowp float;
varying vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D KT_Texture0;
void main()
{
    gl_FragColor = vec4(v_fragmentColor.rgb,
                        v_fragmentColor.a * texture2D(KT_Texture0, v_texCoord).a);
}
)";

// The colour originates in the u_color uniform of the vertex stage and arrives through the
// varying, so it is the same at every fragment.
constexpr const char* kPositionUColorFrag = R"(
precision lowp float;
varying vec4 v_fragmentColor;
void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

// Full colour inside the unit circle of texture coordinates, none outside.
constexpr const char* kPositionLengthTextureColorFrag = R"(
precision lowp float;
varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;
void main()
{
    gl_FragColor = v_color * step(0.0, 1.0 - length(v_texcoord));
}
)";

// "u_texture" and "u_mask" are set by the switch control that uses it.
constexpr const char* kControlSwitchFrag = R"(
precision lowp float;
varying vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform sampler2D u_mask;
void main()
{
    vec4 texel = texture2D(u_texture, v_texCoord);
    vec4 mask = texture2D(u_mask, v_texCoord);
    gl_FragColor = vec4(texel.rgb, mask.a * texel.a) * v_fragmentColor;
}
)";

// Each name must match the spelling in the vertex source exactly, because GL binds locations by
// name.
constexpr ktShaderAttribute kPosition = {"a_position", kKTVertexAttrib_Position};
constexpr ktShaderAttribute kColor = {"a_color", kKTVertexAttrib_Color};
constexpr ktShaderAttribute kTexCoord = {"a_texCoord", kKTVertexAttrib_TexCoords};
// The round point stage spells its attribute with a lower-case c. It shares the slot of
// a_texCoord, so vertex data is supplied the same way for both spellings.
constexpr ktShaderAttribute kTexcoordLower = {"a_texcoord", kKTVertexAttrib_TexCoords};

// The row number is the program type, so reordering rows changes what each type means: type 0 is
// ShaderPositionTextureColor and type 7 is ShaderPosition_uColor. The last number is how many
// attributes are filled in. Type 7 has one, which leaves its other two entries with null names, so
// loops must stop at the count and not at the array's size of 3.
constexpr ktBuiltinShader kBuiltinShaders[kKTBuiltinShaderCount] = {
    {"ShaderPositionTextureColor", kPositionTextureColorVert, kPositionTextureColorFrag,
     {kPosition, kColor, kTexCoord}, 3},
    {"ShaderPositionTextureGray", kPositionTextureColorVert, kPositionTextureGrayFrag,
     {kPosition, kColor, kTexCoord}, 3},
    {"ShaderPositionTextureColorAlphaTest", kPositionTextureColorVert,
     kPositionTextureColorAlphaTestFrag, {kPosition, kColor, kTexCoord}, 3},
    {"ShaderPositionColor", kPositionColorVert, kPositionColorFrag, {kPosition, kColor}, 2},
    {"ShaderPositionTexture", kPositionTextureVert, kPositionTextureFrag,
     {kPosition, kTexCoord}, 2},
    {"ShaderPositionTexture_uColor", kPositionTextureVert, kPositionTextureUColorFrag,
     {kPosition, kTexCoord}, 2},
    {"ShaderPositionTextureA8Color", kPositionTextureColorVert, kPositionTextureA8ColorFrag,
     {kPosition, kColor, kTexCoord}, 3},
    {"ShaderPosition_uColor", kPositionUColorVert, kPositionUColorFrag, {kPosition}, 1},
    {"ShaderPositionLengthTextureColor", kPositionLengthTextureColorVert,
     kPositionLengthTextureColorFrag, {kPosition, kColor, kTexcoordLower}, 3},
    {"Shader_ControlSwitch", kPositionTextureColorVert, kControlSwitchFrag,
     {kPosition, kColor, kTexCoord}, 3},
};

} // namespace

const ktBuiltinShader* ktGetBuiltinShader(int type)
{
    // With ten programs, -1 and 10 both give null, while 0 and 9 are the first and last valid
    // types.
    if (type < 0 || type >= kKTBuiltinShaderCount)
        return nullptr;
    // The row is static constant data: the pointer stays valid for the life of the process and
    // must not be freed.
    return &kBuiltinShaders[type];
}

} // namespace kite
