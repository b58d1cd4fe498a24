/*
 * Checks the shared shader cache against a live GL context. The cache comes into being on the
 * first sharedShaderCache call and goes with purgeSharedShaderCache, which also ends each test, so
 * the next one starts with newly built programs. Ownership is followed through retain counts: a
 * lookup adds none, addProgram adds the cache's own, and replacing or purging takes it back. The
 * other cases compare the built-in table with what GL linked and feed in unknown keys, types and
 * nulls.
 */
#include "kite/core/gl/KTShaderCache.h"

#include "kite/core/gl/KTGLProgram.h"
#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/gl/KTShaders.h"

#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kite {
namespace {

const std::vector<std::string> kBuiltinKeys = {
    "ShaderPositionTextureColor",     "ShaderPositionTextureGray",
    "ShaderPositionTextureColorAlphaTest", "ShaderPositionColor",
    "ShaderPositionTexture",          "ShaderPositionTexture_uColor",
    "ShaderPositionTextureA8Color",   "ShaderPosition_uColor",
    "ShaderPositionLengthTextureColor", "Shader_ControlSwitch",
};

class KTShaderCacheTest : public test::GLTest {
protected:
    void TearDown() override { KTShaderCache::purgeSharedShaderCache(); }

    static bool linked(KTGLProgram* program)
    {
        GLint status = GL_FALSE;
        glGetProgramiv(program->getProgram(), GL_LINK_STATUS, &status);
        return status == GL_TRUE;
    }
};

TEST_F(KTShaderCacheTest, HoldsTheTenBuiltinProgramsLinked)
{
    KTShaderCache* cache = KTShaderCache::sharedShaderCache();
    EXPECT_EQ(KTShaderCache::sharedShaderCache(), cache);
    for (const std::string& key : kBuiltinKeys) {
        KTGLProgram* program = cache->programForKey(key.c_str());
        ASSERT_NE(program, nullptr) << key;
        EXPECT_TRUE(linked(program)) << key;
        // One reference, the cache's: programForKey hands out a borrowed pointer, so a caller that
        // keeps it must retain it.
        EXPECT_EQ(program->retainCount(), 1u) << key;
    }
    EXPECT_EQ(cache->programForKey("ShaderNever"), nullptr);
    EXPECT_EQ(cache->programForKey(nullptr), nullptr);
}

TEST_F(KTShaderCacheTest, BuiltinProgramsBindTheirAttributesToTheFixedIndices)
{
    KTShaderCache* cache = KTShaderCache::sharedShaderCache();
    for (int type = 0; type < kKTBuiltinShaderCount; ++type) {
        const ktBuiltinShader* shader = ktGetBuiltinShader(type);
        const GLuint program = cache->programForKey(shader->key)->getProgram();
        EXPECT_EQ(glGetAttribLocation(program, "a_position"), kKTVertexAttrib_Position)
            << shader->key;
        // An attribute the shaders leave unused is dropped by the linker (-1).
        for (int i = 0; i < shader->attributeCount; ++i) {
            const GLint location = glGetAttribLocation(program, shader->attributes[i].name);
            if (location != -1) {
                EXPECT_EQ(location, static_cast<GLint>(shader->attributes[i].index))
                    << shader->key << " " << shader->attributes[i].name;
            }
        }
    }
    // The table answers null on both sides: -1 and the count itself are the first types outside
    // it.
    EXPECT_EQ(ktGetBuiltinShader(-1), nullptr);
    EXPECT_EQ(ktGetBuiltinShader(kKTBuiltinShaderCount), nullptr);
}

TEST_F(KTShaderCacheTest, PurgeThenUseRebuildsEveryProgramUnderTheSameKeys)
{
    KTGLProgram* kept = KTShaderCache::sharedShaderCache()->programForKey("ShaderPositionColor");
    kept->retain(); // a node still holding its program
    KTShaderCache::purgeSharedShaderCache();
    EXPECT_EQ(kept->retainCount(), 1u);
    EXPECT_TRUE(linked(kept));

    KTShaderCache* rebuilt = KTShaderCache::sharedShaderCache();
    for (const std::string& key : kBuiltinKeys) {
        KTGLProgram* program = rebuilt->programForKey(key.c_str());
        ASSERT_NE(program, nullptr) << key;
        EXPECT_TRUE(linked(program)) << key;
    }
    // The comparison means something only while kept is still held: once freed, its address could
    // be given to a new program.
    EXPECT_NE(rebuilt->programForKey("ShaderPositionColor"), kept);
    kept->release();

    // Purging twice, or before any use, is harmless.
    KTShaderCache::purgeSharedShaderCache();
    KTShaderCache::purgeSharedShaderCache();
}

TEST_F(KTShaderCacheTest, AddProgramReplacesAndReleasesTheOldOne)
{
    KTShaderCache* cache = KTShaderCache::sharedShaderCache();
    auto* first = new KTGLProgram();
    auto* second = new KTGLProgram();
    first->retain(); // watch it after the cache lets go
    cache->addProgram(first, "MyFilter");
    // One from new, one from the retain above and one from the cache; replacing the program takes
    // the cache's away and leaves 2.
    EXPECT_EQ(first->retainCount(), 3u);
    cache->addProgram(second, "MyFilter");
    EXPECT_EQ(first->retainCount(), 2u);
    EXPECT_EQ(cache->programForKey("MyFilter"), second);

    // The refusal is reported on stdout, which is captured to look for the method's name; neither
    // call may disturb the stored program.
    testing::internal::CaptureStdout();
    cache->addProgram(nullptr, "MyFilter");
    cache->addProgram(first, nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("addProgram"), std::string::npos);
    EXPECT_EQ(cache->programForKey("MyFilter"), second);

    // Gives back the references from new and retain, which frees first; second keeps the cache's
    // one until TearDown purges it.
    first->release();
    first->release();
    second->release();
}

TEST_F(KTShaderCacheTest, LoadDefaultShaderRefusesAnUnknownType)
{
    KTShaderCache* cache = KTShaderCache::sharedShaderCache();
    auto* program = new KTGLProgram();
    EXPECT_FALSE(cache->loadDefaultShader(program, 10));
    EXPECT_FALSE(cache->loadDefaultShader(program, -1));
    // A refused type must leave the object without a GL program, so that it can still be loaded
    // with a valid type afterwards.
    EXPECT_EQ(program->getProgram(), 0u);
    EXPECT_TRUE(cache->loadDefaultShader(program, 3));
    program->release();
}

} // namespace
} // namespace kite
