/*
 * Checks the shared configuration: the entries it starts with, what its typed getters convert, and
 * how property list files are merged into it. The fixture purges the configuration around each
 * test, so the first call of config() in a test meets a new one. The file test writes small lists
 * into the bundle, loads them in turn and also follows the frame rate into the director, which it
 * has to shut down itself at the end.
 */
#include "core/data/DataTestSupport.h"

#include "kite/core/data/KTConfiguration.h"
#include "kite/core/director/KTDirector.h"
#include "kite/core/objects/KTBool.h"
#include "kite/core/objects/KTDouble.h"
#include "kite/core/objects/KTFloat.h"
#include "kite/core/objects/KTInteger.h"
#include "kite/core/objects/KTString.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/host/AppSandbox.h"

#include <gtest/gtest.h>

using namespace kite;
using namespace kite::test;

namespace {

class KTConfigurationTest : public DataTest
{
protected:
    KTConfiguration* config() { return KTConfiguration::sharedConfiguration(); }

    // Builds a file whose format number and frame rate are pasted in as text. It also carries its
    // own kite.version, which the engine's entry must withstand.
    static std::string configFile(const char* format, const char* fps)
    {
        return std::string("<plist><dict><key>metadata</key><dict><key>format</key><integer>") + format
               + "</integer></dict><key>data</key><dict><key>kite.fps</key><integer>" + fps
               + "</integer><key>kite.version</key><string>hacked</string></dict></dict></plist>";
    }
};

TEST_F(KTConfigurationTest, StartsWithTheVersionEntries)
{
    // Set before the first config() call, because app.version is filled in when the configuration
    // starts.
    AppSandbox::sharedSandbox()->setShortVersionString("2.3");
    EXPECT_STREQ(config()->getCString("kite.version"), kiteVersion());
    EXPECT_STREQ(config()->getCString("app.version"), "2.3");
    // The default passed is the opposite of the expected answer, so the result can only come from
    // a stored entry.
    EXPECT_FALSE(config()->getBool("kite.compiled_with_profiler", true));
    EXPECT_TRUE(config()->getBool("kite.compiled_with_gl_state_cache"));
    // The sandbox is shared and SetUp sets only its folders, so the version is set back by hand
    // for the tests that follow.
    AppSandbox::sharedSandbox()->setShortVersionString("1.0");
    // Without a GL context nothing is known of the hardware.
    EXPECT_EQ(config()->getMaxModelviewStackDepth(), 0);
    EXPECT_EQ(config()->getMaxTextureSize(), 0);
    EXPECT_FALSE(config()->checkForGLExtension("vertex_array_object"));
    config()->dumpInfo();
}

TEST_F(KTConfigurationTest, GettersConvertOnlyTheKindsTheyKnow)
{
    config()->setObject("s.false", KTString::create("false"));
    config()->setObject("s.yes", KTString::create("yes"));
    config()->setObject("s.num", KTString::create("2.5"));
    config()->setObject("i", KTInteger::create(7));
    config()->setObject("d", KTDouble::create(1.25));
    config()->setObject("f", KTFloat::create(3.5f));
    config()->setObject("b", KTBool::create(true));

    EXPECT_FALSE(config()->getBool("s.false", true));
    EXPECT_TRUE(config()->getBool("s.yes"));
    // Asked with both defaults in turn: getting each one back shows that the stored 7 plays no
    // part.
    EXPECT_TRUE(config()->getBool("i", true)) << "an integer is not a bool: the default";
    EXPECT_FALSE(config()->getBool("i", false));
    EXPECT_TRUE(config()->getBool("b"));
    EXPECT_EQ(config()->getNumber("i"), 7.0);
    EXPECT_EQ(config()->getNumber("d"), 1.25);
    EXPECT_EQ(config()->getNumber("s.num"), 2.5);
    // The default of -1 differs from both 3.5 and 0, so it shows that the getter gave up on the
    // type. The object itself is still there, as getObject confirms below.
    EXPECT_EQ(config()->getNumber("f", -1.0), -1.0) << "a float is not read";
    EXPECT_EQ(config()->getNumber("missing", 4.0), 4.0);
    EXPECT_STREQ(config()->getCString("b", "dflt"), "dflt");
    EXPECT_STREQ(config()->getCString("s.yes"), "yes");
    EXPECT_EQ(config()->getCString("missing"), nullptr);
    EXPECT_NE(config()->getObject("f"), nullptr);
    // Setting a key again replaces its entry, even with another type. Loading a file behaves
    // differently and leaves existing keys alone.
    config()->setObject("i", KTString::create("replaced"));
    EXPECT_STREQ(config()->getCString("i"), "replaced");
}

TEST_F(KTConfigurationTest, ConfigFilesAddOnlyUnsetKeysAndOnlyInFormatOne)
{
    writeFile(m_bundle / "config2.plist", configFile("2", "30"));
    writeFile(m_bundle / "config1.plist", configFile("1", "30"));
    writeFile(m_bundle / "again.plist", configFile("1", "60"));
    const char* version = config()->getCString("kite.version");
    // Copied into a string, so the comparison after loading does not depend on a pointer into an
    // entry that might have been replaced.
    std::string engineVersion = version;

    KTDirector* director = KTDirector::sharedDirector();
    // Taken before any file is loaded. It must still hold after the format 2 file and the missing
    // one, neither of which may change the frame rate.
    double startInterval = director->getAnimationInterval();

    config()->loadConfigFile("config2.plist");
    EXPECT_EQ(config()->getObject("kite.fps"), nullptr);
    config()->loadConfigFile("missing.plist");
    EXPECT_EQ(director->getAnimationInterval(), startInterval);
    config()->loadConfigFile("config1.plist");
    EXPECT_EQ(config()->getNumber("kite.fps"), 30.0);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30) << "the director applies it";
    EXPECT_EQ(config()->getCString("kite.version"), engineVersion) << "a file cannot override it";
    // This file asks for 60, but kite.fps was set to 30 by the file before it and keeps that
    // value.
    config()->loadConfigFile("again.plist");
    EXPECT_EQ(config()->getNumber("kite.fps"), 30.0) << "earlier entries stay";

    // The director goes the way the main loop ends it.
    director->end();
    // end() has to come first; this pass of the loop then finishes the director, so the changed
    // interval does not stay with it.
    director->mainLoop();
}

} // namespace
