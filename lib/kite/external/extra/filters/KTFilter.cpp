/*
 * Finds or builds the GL program of a filter and feeds it the filter's uniforms. initProgram asks
 * the shader cache first; on a miss it runs loadShader, setAttributes, link and updateUniforms,
 * then caches the result for other filters with the same key. draw calls the virtual setUniforms
 * only once a program is held, so subclasses override that hook and need no null check.
 */
#include "kite/external/extra/filters/KTFilter.h"

#include "kite/core/gl/KTGLProgram.h"
#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/gl/KTShaderCache.h"
#include "kite/core/platform/ios/KTCommon.h"

namespace kite::extension {

KTFilter::KTFilter(const char* key, const char* vertexSource, const char* fragmentSource, unsigned attributes)
    : shaderName(key), m_vertexSource(vertexSource), m_fragmentSource(fragmentSource),
      m_attributes(attributes)
{
}

KTFilter::~KTFilter()
{
    if (m_pProgram != nullptr)
        m_pProgram->release();
}

void KTFilter::initSprite(KTFilteredSprite*) {}

void KTFilter::draw()
{
    if (m_pProgram != nullptr)
        setUniforms(m_pProgram);
}

void KTFilter::initProgram()
{
    if (shaderName == nullptr)
        return;
    KTShaderCache* cache = KTShaderCache::sharedShaderCache();
    KTGLProgram* program = cache->programForKey(shaderName);
    if (program == nullptr) {
        program = loadShader();
        if (program == nullptr) {
            KTLog("KTFilter: the program %s does not compile", shaderName);
            return;
        }
        // Attribute indices take effect at link time, so they must be bound before link; uniform
        // locations exist only after it.
        setAttributes(program);
        if (!program->link()) {
            KTLog("KTFilter: the program %s does not link", shaderName);
            program->release();
            return;
        }
        program->updateUniforms();
        cache->addProgram(program, shaderName);
        // Drops the creation reference; the cache's own reference keeps the program alive for the
        // lines below.
        program->release();
    }
    // Same key, same program: a filter keeps the first one it found.
    if (m_pProgram == nullptr) {
        // Retained once, to match the single release in the destructor. Repeated initProgram calls
        // therefore add no references.
        m_pProgram = program;
        m_pProgram->retain();
    }
}

KTGLProgram* KTFilter::loadShader()
{
    if (m_vertexSource == nullptr || m_fragmentSource == nullptr)
        return nullptr;
    auto* program = new KTGLProgram();
    if (!program->initWithVertexShaderByteArray(m_vertexSource, m_fragmentSource)) {
        program->release();
        return nullptr;
    }
    return program;
}

void KTFilter::setAttributes(KTGLProgram* program)
{
    // The names must match the attributes declared in the vertex source, and the indices those the
    // engine feeds its vertex data to.
    if (m_attributes & kAttribPosition)
        program->addAttribute("a_position", kKTVertexAttrib_Position);
    if (m_attributes & kAttribColor)
        program->addAttribute("a_color", kKTVertexAttrib_Color);
    if (m_attributes & kAttribTexCoord)
        program->addAttribute("a_texCoord", kKTVertexAttrib_TexCoords);
}

void KTFilter::setUniforms(KTGLProgram*) {}

bool KTFilter::hasSprite(const KTFilteredSprite* sprite, const char* filterName)
{
    if (sprite != nullptr)
        return true;
    KTLog("%s: initSprite without a sprite is ignored", filterName);
    return false;
}

} // namespace kite::extension
