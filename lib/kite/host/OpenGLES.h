#pragma once
// Stands in for the platform's OpenGL ES 2.0 headers: the core API plus the
// prototypes of the extension functions the engine calls by name
// (glBindVertexArrayOES, glMapBufferOES...). Include this rather than the
// GLES2 headers so that those prototypes are always declared.
//
// Mesa's GLESv2 library exports only core entry points; OpenGLES.cpp defines
// the extension functions the engine uses and forwards each one to the
// driver's entry point, looked up through EGL on first use. An extension the
// driver lacks makes its functions do nothing (and return 0 or null).

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
