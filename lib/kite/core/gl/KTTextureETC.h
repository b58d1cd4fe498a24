#pragma once
// The loader of ETC (".pkm") texture files. The GL ES drivers this engine
// runs on are not given ETC data: loading always fails and the fields stay 0.

#include "kite/core/objects/KTObject.h"
#include "kite/host/OpenGLES.h"

namespace kite {

class KTTextureETC : public KTObject
{
public:
    KTTextureETC();

    /// Always false (with a log line): ETC textures are not supported.
    bool initWithFile(const char* path);

    GLuint getName() const { return m_uName; }
    unsigned int getWidth() const { return m_uWidth; }
    unsigned int getHeight() const { return m_uHeight; }

private:
    GLuint m_uName;
    unsigned int m_uWidth;
    unsigned int m_uHeight;
};

} // namespace kite
