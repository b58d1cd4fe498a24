/*
 * Builds a GL program from two shader sources and feeds it uniforms, sending a value only when its
 * bytes differ from those last recorded for that location. Building runs in a fixed order: compile
 * and attach, bind attribute names, link, then look up the built-in uniforms, whose locations the
 * later steps rely on. For a draw, use() flushes the pending quads and makes the program current,
 * after which the setters may run. The recorded values stay right only while uniforms are set
 * through these setters with this program current. The frame time source is shared by all
 * programs.
 */
#include "kite/core/gl/KTGLProgram.h"

#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/gl/KTQuadBatcher.h"
#include "kite/core/gl/kmGL.h"
#include "kite/core/gl/kmMat4.h"
#include "kite/core/platform/ios/KTCommon.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kite {

namespace {

// Null until a source is installed; setTimeUniforms then uses time 0.
KTGLProgram::FrameTimeSource s_pFrameTimeSource = nullptr;

// Indexed by the uniform slots of the enum, so both must keep the same order; swapping two names
// here would send one uniform's values to the other.
constexpr const char* kBuiltinUniformNames[KTGLProgram::kKTUniform_MAX] = {
    "KT_PMatrix", "KT_MVMatrix", "KT_MVPMatrix", "KT_Time",
    "KT_SinTime", "KT_CosTime",  "KT_Random01",  "KT_Texture0",
};

// Declarations every shader gets ahead of its own source (the sampler is
// declared by each fragment shader that samples).
constexpr const char* kPrelude = "uniform mat4 KT_PMatrix;\n"
                                 "uniform mat4 KT_MVMatrix;\n"
                                 "uniform mat4 KT_MVPMatrix;\n"
                                 "uniform vec4 KT_Time;\n"
                                 "uniform vec4 KT_SinTime;\n"
                                 "uniform vec4 KT_CosTime;\n"
                                 "uniform vec4 KT_Random01;\n"
                                 "//KT INCLUDES END\n"
                                 "\n";

// The text of a GL info log (shader or program), without its final newline.
template <typename GetLength, typename GetLog>
std::string infoLog(GLuint object, GetLength getLength, GetLog getLog)
{
    GLint length = 0;
    getLength(object, GL_INFO_LOG_LENGTH, &length);
    // GL counts the closing null character in the length, so 1 means an empty log.
    if (length <= 1)
        return "(no log)";
    std::string text(static_cast<size_t>(length), '\0');
    getLog(object, length, nullptr, text.data());
    // Cuts the string at the first null, dropping the terminator GL wrote and any unused room
    // behind it.
    text.resize(strlen(text.c_str()));
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// Compiles one stage behind the precision line and the prelude. A null source
// creates nothing and returns 0; a failed compile is logged and returns 0.
GLuint compileShader(GLenum type, const GLchar* source)
{
    if (source == nullptr)
        return 0;
    const bool vertex = type == GL_VERTEX_SHADER;
    // GL joins the three strings into one source. The precision line leads because the float
    // uniforms of the prelude already need a default precision in a fragment shader.
    const GLchar* sources[] = {
        vertex ? "precision highp float;\n" : "precision mediump float;\n",
        kPrelude,
        source,
    };
    GLuint shader = glCreateShader(type);
    // The null length array tells GL that the strings are null-terminated.
    glShaderSource(shader, 3, sources, nullptr);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE)
        return shader;
    KTLog("ERROR: failed to compile the %s shader: %s", vertex ? "vertex" : "fragment",
          infoLog(shader, glGetShaderiv, glGetShaderInfoLog).c_str());
    glDeleteShader(shader);
    return 0;
}

} // namespace

void KTGLProgram::setFrameTimeSource(FrameTimeSource source)
{
    s_pFrameTimeSource = source;
}

KTGLProgram::KTGLProgram()
    : m_uProgram(0), m_uVertShader(0), m_uFragShader(0), m_nUniforms{}, m_bUsesTime(false), m_bQuadBatchable(false)
{
}

KTGLProgram::~KTGLProgram()
{
    deleteShaders();
    // Goes through the state cache so that it forgets this name; GL may give the same name to a
    // later program, whose first use would otherwise be skipped.
    if (m_uProgram != 0)
        ktGLDeleteProgram(m_uProgram);
}

bool KTGLProgram::initWithVertexShaderByteArray(const GLchar* vShaderByteArray,
                                                const GLchar* fShaderByteArray)
{
    // A repeated init keeps the program name it already has.
    if (m_uProgram == 0)
        m_uProgram = glCreateProgram();
    if (m_uProgram == 0) {
        KTLog("ERROR: glCreateProgram failed (error 0x%04X)", glGetError());
        return false;
    }
    deleteShaders();
    m_uVertShader = compileShader(GL_VERTEX_SHADER, vShaderByteArray);
    m_uFragShader = compileShader(GL_FRAGMENT_SHADER, fShaderByteArray);
    // A zero shader is a failure only if its source was given. On failure the program name is
    // kept, and the destructor deletes it.
    if ((vShaderByteArray != nullptr && m_uVertShader == 0)
        || (fShaderByteArray != nullptr && m_uFragShader == 0)) {
        deleteShaders();
        return false;
    }
    if (m_uVertShader != 0)
        glAttachShader(m_uProgram, m_uVertShader);
    if (m_uFragShader != 0)
        glAttachShader(m_uProgram, m_uFragShader);
    // Values recorded before this init say nothing about the program about to be linked; keeping
    // them could suppress a needed upload.
    m_tUniformCache.clear();
    return true;
}

void KTGLProgram::addAttribute(const char* attributeName, GLuint index)
{
    // Takes effect at the next link, which is why binding comes first.
    glBindAttribLocation(m_uProgram, index, attributeName);
}

bool KTGLProgram::link()
{
    glLinkProgram(m_uProgram);
    // Done whether or not the link succeeded. GL only marks an attached shader for deletion, so
    // the linked program is unaffected.
    deleteShaders();
    GLint status = GL_FALSE;
    glGetProgramiv(m_uProgram, GL_LINK_STATUS, &status);
    if (status == GL_TRUE)
        return true;
    KTLog("ERROR: failed to link program %u: %s", m_uProgram,
          infoLog(m_uProgram, glGetProgramiv, glGetProgramInfoLog).c_str());
    return false;
}

void KTGLProgram::updateUniforms()
{
    // A uniform the linked program does not use gets -1, which the setters ignore, so no later
    // code has to check before setting it.
    for (int slot = 0; slot < kKTUniform_MAX; ++slot)
        m_nUniforms[slot] = glGetUniformLocation(m_uProgram, kBuiltinUniformNames[slot]);
    m_bUsesTime = m_nUniforms[kKTUniformTime] != -1 || m_nUniforms[kKTUniformSinTime] != -1
                  || m_nUniforms[kKTUniformCosTime] != -1;
    // Reads the locations just looked up, so it must follow the loop.
    m_bQuadBatchable = usesOnlyProjectionUniforms();
    use();
    setUniformLocationWith1i(m_nUniforms[kKTUniformSampler], 0);
}

void KTGLProgram::use()
{
    // Every draw outside the batcher starts here: the quads before it go first.
    ktFlushQuadBatch();
    ktGLUseProgram(m_uProgram);
}

GLint KTGLProgram::getUniformLocationForName(const char* name) const
{
    return glGetUniformLocation(m_uProgram, name);
}

// Values are compared byte for byte, never as floats. A location receives
// values of one size; should another size arrive, the entry takes the new size.
bool KTGLProgram::updateUniformLocation(GLint location, const void* data, size_t bytes)
{
    // Returning false here stops the caller from making the GL call, both for an absent uniform
    // and for null data.
    if (location < 0 || data == nullptr)
        return false;
    const auto* begin = static_cast<const unsigned char*>(data);
    auto found = m_tUniformCache.find(location);
    if (found == m_tUniformCache.end()) {
        // The value is recorded before it reaches GL, so a caller that gets true must send it;
        // otherwise the next equal value would be skipped. As bytes count, 0.0 and -0.0 differ and
        // are sent again.
        m_tUniformCache.emplace(location, std::vector<unsigned char>(begin, begin + bytes));
        return true;
    }
    std::vector<unsigned char>& stored = found->second;
    if (stored.size() == bytes && memcmp(stored.data(), begin, bytes) == 0)
        return false;
    stored.assign(begin, begin + bytes);
    return true;
}

void KTGLProgram::setUniformLocationWith1i(GLint location, GLint i1)
{
    if (updateUniformLocation(location, &i1, sizeof i1))
        glUniform1i(location, i1);
}

void KTGLProgram::setUniformLocationWith1f(GLint location, GLfloat f1)
{
    if (updateUniformLocation(location, &f1, sizeof f1))
        glUniform1f(location, f1);
}

void KTGLProgram::setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2)
{
    const GLfloat floats[] = {f1, f2};
    if (updateUniformLocation(location, floats, sizeof floats))
        glUniform2f(location, f1, f2);
}

void KTGLProgram::setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3,
                                           GLfloat f4)
{
    const GLfloat floats[] = {f1, f2, f3, f4};
    if (updateUniformLocation(location, floats, sizeof floats))
        glUniform4f(location, f1, f2, f3, f4);
}

void KTGLProgram::setUniformLocationWith4fv(GLint location, const GLfloat* floats,
                                            unsigned int numberOfArrays)
{
    // The byte count covers the whole array: two vec4 values are compared as 32 bytes, and one
    // changed float resends both.
    if (updateUniformLocation(location, floats, sizeof(GLfloat) * 4 * numberOfArrays))
        glUniform4fv(location, static_cast<GLsizei>(numberOfArrays), floats);
}

void KTGLProgram::setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrixArray,
                                                  unsigned int numberOfMatrices)
{
    // GL_FALSE because OpenGL ES 2.0 accepts no transposing here; the matrices must already be
    // column-major.
    if (updateUniformLocation(location, matrixArray, sizeof(GLfloat) * 16 * numberOfMatrices))
        glUniformMatrix4fv(location, static_cast<GLsizei>(numberOfMatrices), GL_FALSE,
                           matrixArray);
}

bool KTGLProgram::usesOnlyProjectionUniforms() const
{
    if (m_nUniforms[kKTUniformMVMatrix] != -1)
        return false;
    GLint active = 0;
    glGetProgramiv(m_uProgram, GL_ACTIVE_UNIFORMS, &active);
    GLint known = 0;
    for (int slot : {kKTUniformPMatrix, kKTUniformMVPMatrix, kKTUniformSampler})
        known += m_nUniforms[slot] != -1 ? 1 : 0;
    // Equal counts mean no other uniform is active. A program using KT_MVPMatrix and KT_Texture0
    // has 2 active and 2 known, so it passes; adding u_color makes 3 against 2, so it fails.
    return active == known;
}

void KTGLProgram::setUniformsForBuiltins()
{
    kmMat4 projection;
    kmMat4 modelview;
    kmGLGetMatrix(KM_GL_PROJECTION, &projection);
    kmGLGetMatrix(KM_GL_MODELVIEW, &modelview);
    setUniformsForBuiltins(projection, modelview);
}

void KTGLProgram::setUniformsForBuiltins(const kmMat4& projection, const kmMat4& modelview)
{
    kmMat4 modelviewProjection;
    // Projection times model-view, in that order, so that a vertex goes through the model-view
    // matrix first.
    kmMat4Multiply(&modelviewProjection, &projection, &modelview);

    setUniformLocationWithMatrix4fv(m_nUniforms[kKTUniformPMatrix], projection.mat, 1);
    setUniformLocationWithMatrix4fv(m_nUniforms[kKTUniformMVMatrix], modelview.mat, 1);
    setUniformLocationWithMatrix4fv(m_nUniforms[kKTUniformMVPMatrix], modelviewProjection.mat,
                                    1);
    // Programs without time uniforms never call the time source.
    if (m_bUsesTime)
        setTimeUniforms();
    if (m_nUniforms[kKTUniformRandom01] != -1) {
        // rand() is below 2^31 on every platform the engine runs on: [0, 1).
        auto random01 = [] { return static_cast<GLfloat>(rand() / 2147483648.0); };
        // Fresh numbers on each call, so two draws in the same frame normally get different
        // values.
        setUniformLocationWith4f(m_nUniforms[kKTUniformRandom01], random01(), random01(),
                                 random01(), random01());
    }
}

void KTGLProgram::setTimeUniforms()
{
    const float time = s_pFrameTimeSource != nullptr ? static_cast<float>(s_pFrameTimeSource())
                                                     : 0.0f;
    // At time 2 this sends 0.2, 2, 4 and 8.
    setUniformLocationWith4f(m_nUniforms[kKTUniformTime], time / 10.0f, time, time * 2.0f,
                             time * 4.0f);
    setUniformLocationWith4f(m_nUniforms[kKTUniformSinTime], time / 8.0f, time / 4.0f,
                             time / 2.0f, std::sin(time));
    setUniformLocationWith4f(m_nUniforms[kKTUniformCosTime], time / 8.0f, time / 4.0f,
                             time / 2.0f, std::cos(time));
}

void KTGLProgram::deleteShaders()
{
    if (m_uVertShader != 0)
        glDeleteShader(m_uVertShader);
    if (m_uFragShader != 0)
        glDeleteShader(m_uFragShader);
    // Zeroed so that a repeated call, as from the destructor after link, does not delete the names
    // again.
    m_uVertShader = 0;
    m_uFragShader = 0;
}

} // namespace kite
