#pragma once
// The base of the sprite filters: one object per filter instance holds the
// parameters, names its GL program in the shader cache, builds that program
// on first need and writes the parameters into it before each draw that uses
// it. Instances with the same shader key share one program (the cache's);
// the uniform values live in the instance. A filter holds no reference to
// the sprites that use it. Main thread only.

#include "kite/core/objects/KTObject.h"

namespace kite {
class KTGLProgram;
}

namespace kite::extension {

class KTFilteredSprite;

class KTFilter : public KTObject
{
public:
    KTFilter() = default;
    /// Releases the program (the shader cache keeps its own reference).
    ~KTFilter() override;

    /// Prepares the filter for the sprite it is applied to (size-dependent
    /// parameters); nothing here.
    virtual void initSprite(KTFilteredSprite* sprite);
    /// Writes the parameters into the filter's own program, which must be
    /// the one in use; nothing without a program.
    virtual void draw();

    /// The program once initProgram found or built it, else null.
    KTGLProgram* getProgram() const { return m_pProgram; }
    /// Finds the program under the shader key, or builds, links and caches
    /// it. A program that does not compile or link is logged and not cached:
    /// the filter then stays without one. Nothing for a filter without a key.
    void initProgram();

    /// Key of the program in the shader cache: "ktFilterShader_" followed by
    /// the filter's name; null for a filter without a program. Static text,
    /// read by scripts under this name.
    const char* shaderName = nullptr;

protected:
    /// Which of the vertex attributes a filter's program binds.
    enum AttributeFlags : unsigned {
        kAttribPosition = 1u << 0,
        kAttribColor = 1u << 1,
        kAttribTexCoord = 1u << 2,
    };

    /// A filter whose program is made from these sources (static text) and
    /// binds these attributes.
    KTFilter(const char* key, const char* vertexSource, const char* fragmentSource, unsigned attributes);

    /// A new program compiled from the filter's sources (not yet linked);
    /// null when it has none or they do not compile.
    virtual KTGLProgram* loadShader();
    /// Binds the filter's attribute names to the engine's indices.
    virtual void setAttributes(KTGLProgram* program);
    /// Looks up and sets the filter's uniforms; nothing here.
    virtual void setUniforms(KTGLProgram* program);

    /// False, with a log line naming the filter, for a null sprite.
    static bool hasSprite(const KTFilteredSprite* sprite, const char* filterName);

private:
    const char* m_vertexSource = nullptr;
    const char* m_fragmentSource = nullptr;
    unsigned m_attributes = 0;
    /// Retained.
    KTGLProgram* m_pProgram = nullptr;
};

} // namespace kite::extension
