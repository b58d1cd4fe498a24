#pragma once
// Redirects drawing into a texture: a framebuffer whose colour attachment is
// the texture a grid draws back. GL thread only.

#include "kite/core/objects/KTObject.h"
#include "kite/host/OpenGLES.h"

namespace kite {

class KTTexture2D;

class KTGrabber : public KTObject
{
public:
    /// Generates the framebuffer.
    KTGrabber();
    /// Deletes the framebuffer.
    ~KTGrabber() override;

    /// Attaches the texture as colour attachment 0; the framebuffer bound
    /// before stays bound. False, with the GL status logged, when the
    /// framebuffer is not complete.
    bool grab(KTTexture2D* texture);
    /// Drawing goes to the texture, cleared to transparent black.
    void beforeRender(KTTexture2D* texture);
    /// Drawing goes back where it went before; the clear colour is restored.
    void afterRender(KTTexture2D* texture);

private:
    GLuint m_uFBO = 0;
    GLint m_nOldFBO = 0;
    GLfloat m_oldClearColor[4] = {0, 0, 0, 0};
};

/// Whether the bound framebuffer is complete; logs its status for `owner`
/// when it is not.
bool ktCheckFramebuffer(const char* owner);

} // namespace kite
