/*
 * Checks the values that the shared configuration gathers from a live GL context, both through its
 * getters and through its string keys, which must agree. The test first reads the state before
 * gathering, so it needs a fresh configuration.
 */
#include "kite/core/data/KTConfiguration.h"
#include "kite/core/objects/KTBool.h"
#include "kite/core/objects/KTInteger.h"
#include "kite/core/objects/KTString.h"

#include "kite/host/OpenGLES.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <string>

using namespace kite;

class KTConfigurationGPUTest : public test::GLTest
{
protected:
    // The configuration is shared by the whole process; purging it keeps gathered values from
    // reaching a later test.
    void TearDown() override { KTConfiguration::purgeConfiguration(); }
};

TEST_F(KTConfigurationGPUTest, GathersTheCapabilitiesOfTheCurrentContext)
{
    KTConfiguration* conf = KTConfiguration::sharedConfiguration();
    EXPECT_EQ(conf->getMaxTextureSize(), 0) << "nothing is known before gathering";

    conf->gatherGPUInfo();

    EXPECT_GE(conf->getMaxTextureSize(), 2048);
    EXPECT_EQ(conf->getNumber("gl.max_texture_size"), conf->getMaxTextureSize());
    EXPECT_GT(conf->getMaxTextureUnits(), 0);
    EXPECT_FALSE(std::string(conf->getCString("gl.renderer", "")).empty());
    EXPECT_TRUE(conf->supportsNPOT());
    EXPECT_TRUE(conf->getBool("gl.supports_NPOT"));
    EXPECT_FALSE(conf->supportsPVRTC()) << "Mesa has no PVRTC";
    EXPECT_EQ(conf->supportsShareableVAO(), conf->checkForGLExtension("vertex_array_object"));
    EXPECT_EQ(conf->getBool("gl.supports_vertex_array_object"), conf->supportsShareableVAO());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
