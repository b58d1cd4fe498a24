/*
 * Builds the engine's built-in GL programs once and hands them out by string key from a single
 * shared registry. The first request creates the instance and walks the built-in types, compiling
 * and linking each one and storing those that succeed in a dictionary. A type that fails leaves
 * its key without a program, so a lookup can come back null and callers have to allow for it.
 * Purging drops the instance, and the next request repeats the whole build.
 */
#include "kite/core/gl/KTShaderCache.h"

#include "kite/core/gl/KTGLProgram.h"
#include "kite/core/gl/KTShaders.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/platform/ios/KTCommon.h"

namespace kite {

namespace {
KTShaderCache* s_pSharedShaderCache = nullptr;
} // namespace

KTShaderCache* KTShaderCache::sharedShaderCache()
{
    if (s_pSharedShaderCache == nullptr) {
        s_pSharedShaderCache = new KTShaderCache();
        s_pSharedShaderCache->loadDefaultShaders();
    }
    return s_pSharedShaderCache;
}

void KTShaderCache::purgeSharedShaderCache()
{
    // The static is cleared before the release, so a request made while the old cache is being
    // destroyed cannot be given the dying instance.
    KTShaderCache* cache = s_pSharedShaderCache;
    s_pSharedShaderCache = nullptr;
    if (cache != nullptr)
        cache->release();
}

KTShaderCache::KTShaderCache() : m_pPrograms(new KTDictionary())
{
}

KTShaderCache::~KTShaderCache()
{
    m_pPrograms->release();
}

bool KTShaderCache::loadDefaultShaders()
{
    bool allBuilt = true;
    for (int type = 0; type < kKTBuiltinShaderCount; ++type) {
        // This reference is only for the loop: the dictionary retains a program that built, and
        // the release below destroys one that did not.
        KTGLProgram* program = new KTGLProgram();
        if (loadDefaultShader(program, type)) {
            addProgram(program, ktGetBuiltinShader(type)->key);
        } else {
            KTLog("ERROR: built-in program %s not available", ktGetBuiltinShader(type)->key);
            allBuilt = false;
        }
        program->release();
    }
    return allBuilt;
}

bool KTShaderCache::loadDefaultShader(KTGLProgram* program, int type)
{
    const ktBuiltinShader* shader = ktGetBuiltinShader(type);
    if (shader == nullptr || program == nullptr)
        return false;
    if (!program->initWithVertexShaderByteArray(shader->vertexSource, shader->fragmentSource))
        return false;
    // GL applies attribute locations at link time, so they have to be bound before link().
    for (int i = 0; i < shader->attributeCount; ++i)
        program->addAttribute(shader->attributes[i].name, shader->attributes[i].index);
    if (!program->link())
        return false;
    // Uniform locations exist only once a link has succeeded.
    program->updateUniforms();
    return true;
}

KTGLProgram* KTShaderCache::programForKey(const char* key)
{
    if (key == nullptr)
        return nullptr;
    return static_cast<KTGLProgram*>(m_pPrograms->objectForKey(std::string(key)));
}

void KTShaderCache::addProgram(KTGLProgram* program, const char* key)
{
    if (program == nullptr || key == nullptr) {
        KTLog("KTShaderCache::addProgram: a program and a key are required");
        return;
    }
    m_pPrograms->setObject(program, std::string(key));
}

} // namespace kite
