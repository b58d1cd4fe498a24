#pragma once
// The GL matrix layer: model-view, projection and texture stacks standing in
// for the fixed-function matrix stacks that OpenGL ES 2.0 lacks. The director
// sets the projection, nodes push and multiply their transforms, and programs
// read the current matrices for their built-in uniforms. GL thread only.
//
// Each stack starts with one identity matrix; the layer builds itself on
// first use and again after kmGLFreeAll.

namespace kite {

struct kmMat4;

constexpr unsigned int KM_GL_MODELVIEW = 0x1700;
constexpr unsigned int KM_GL_PROJECTION = 0x1701;
constexpr unsigned int KM_GL_TEXTURE = 0x1702;

/// Selects the stack that the other calls work on; other values are ignored.
void kmGLMatrixMode(unsigned int mode);
/// Pushes a copy of the current matrix.
void kmGLPushMatrix();
/// Pops the current stack; its bottom matrix is never popped.
void kmGLPopMatrix();
void kmGLLoadIdentity();
/// current = current x pIn.
void kmGLMultMatrix(const kmMat4* pIn);
/// current = current x translation(x, y, z).
void kmGLTranslatef(float x, float y, float z);
/// Copies the current matrix of the stack named by mode; other modes leave
/// pOut untouched.
void kmGLGetMatrix(unsigned int mode, kmMat4* pOut);
/// The current matrix of the stack named by mode, in place: valid until that
/// stack next changes. Null for other modes.
const kmMat4* kmGLCurrentMatrix(unsigned int mode);
/// Frees the three stacks; the next call rebuilds them.
void kmGLFreeAll();

} // namespace kite
