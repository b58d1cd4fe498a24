#pragma once
// One OpenGL ES 2.0 program (a vertex and a fragment shader) with the
// engine's built-in uniforms and a per-program cache of uniform values, so
// that setting a value a location already holds costs a byte comparison
// instead of a GL call.
//
// Making a program: constructor, initWithVertexShaderByteArray, addAttribute
// for each attribute, link, updateUniforms. Drawing with it: use,
// setUniformsForBuiltins, its own uniforms, then the GL draw. GL thread only.

#include "kite/core/objects/KTObject.h"
#include "kite/host/OpenGLES.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace kite {

struct kmMat4;

class KTGLProgram : public KTObject
{
public:
    /// Slots of the built-in uniforms, in the order they are looked up.
    enum {
        kKTUniformPMatrix,
        kKTUniformMVMatrix,
        kKTUniformMVPMatrix,
        kKTUniformTime,
        kKTUniformSinTime,
        kKTUniformCosTime,
        kKTUniformRandom01,
        kKTUniformSampler,
        kKTUniform_MAX,
    };

    /// Animation time in seconds as the time uniforms read it: the director's
    /// frames drawn x its frame interval.
    using FrameTimeSource = double (*)();
    /// The director installs its clock here; until then the time is 0. Read
    /// only by programs that use one of the time uniforms.
    static void setFrameTimeSource(FrameTimeSource source);

    KTGLProgram();
    /// Deletes the program (and shaders never linked).
    ~KTGLProgram() override;

    /// Creates the program and compiles each non-null source behind the
    /// precision line and the built-in uniform declarations. False (with the
    /// compiler's log) when a given source does not compile.
    bool initWithVertexShaderByteArray(const GLchar* vShaderByteArray,
                                       const GLchar* fShaderByteArray);
    /// Binds an attribute name to an index; must come before link.
    void addAttribute(const char* attributeName, GLuint index);
    /// Links and frees the shaders. False (with the linker's log) when the
    /// program does not link.
    bool link();
    /// Looks the built-in uniforms up, makes the program current and points
    /// its sampler at texture unit 0.
    void updateUniforms();
    void use();
    GLint getUniformLocationForName(const char* name) const;
    /// The GL program name (0 before initWithVertexShaderByteArray).
    GLuint getProgram() const { return m_uProgram; }

    // Setters: a location of -1 (not in the program) or a value the location
    // already holds makes no GL call.
    void setUniformLocationWith1i(GLint location, GLint i1);
    void setUniformLocationWith1f(GLint location, GLfloat f1);
    void setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2);
    void setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3,
                                  GLfloat f4);
    /// numberOfArrays vec4 values.
    void setUniformLocationWith4fv(GLint location, const GLfloat* floats,
                                   unsigned int numberOfArrays);
    /// numberOfMatrices column-major 4x4 matrices.
    void setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrixArray,
                                         unsigned int numberOfMatrices);

    /// Sets the projection, model-view and model-view-projection matrices from
    /// the matrix stacks, the time uniforms when the program uses them, and the
    /// random uniform when it has it.
    void setUniformsForBuiltins();
    /// The same from the given matrices instead of the stacks.
    void setUniformsForBuiltins(const kmMat4& projection, const kmMat4& modelview);
    /// Whether what the program draws depends only on the vertices, the
    /// texture on unit 0 and the projection applied to model-view-projected
    /// vertices: its only active uniforms are the projection, the
    /// model-view-projection and the sampler. The quad batcher merges the
    /// quads of such programs.
    bool isQuadBatchable() const { return m_bQuadBatchable; }

private:
    /// Records the value for the location; true when it differs from the one
    /// recorded (so the caller must send it to GL).
    bool updateUniformLocation(GLint location, const void* data, std::size_t bytes);
    void deleteShaders();
    void setTimeUniforms();
    bool usesOnlyProjectionUniforms() const;

    GLuint m_uProgram;
    GLuint m_uVertShader;
    GLuint m_uFragShader;
    GLint m_nUniforms[kKTUniform_MAX];
    /// Last bytes sent per uniform location.
    std::unordered_map<GLint, std::vector<unsigned char>> m_tUniformCache;
    bool m_bUsesTime;
    bool m_bQuadBatchable;
};

} // namespace kite
