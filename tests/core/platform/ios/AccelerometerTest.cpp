/*
 * Feeds text samples into a simulated accelerometer and checks what arrives at a delegate. Setting
 * a delegate on KTAccelerometer makes the shared dispatcher the delegate of the simulated source,
 * which parses each text, and the sample reaches the test turned to the interface orientation.
 * Most tests call the parser directly, while one sends real datagrams through the loopback
 * interface and runs the main loop until they arrive. The source and its settings are shared by
 * the whole process, so settings are configured before the source is first asked for, and each
 * test puts them back at the end.
 */
#include "kite/core/platform/ios/AccelerometerDispatcher.h"
#include "kite/core/platform/ios/AccelerometerSimulation.h"
#include "kite/core/platform/ios/KTAccelerometer.h"
#include "kite/host/Application.h"
#include "kite/host/RunLoop.h"
#include "kite/host/ViewController.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using namespace kite;

namespace {

class RecordingDelegate : public KTAccelerometerDelegate
{
public:
    std::vector<KTAcceleration> samples;
    // Copies the sample, so a test can read it after the call whatever becomes of the object
    // behind the pointer.
    void didAccelerate(KTAcceleration* a) override { samples.push_back(*a); }
};

class AccelerometerTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The delegate goes first, so nothing points to this fixture's objects any more when the
        // source is destroyed. Default settings then keep a port opened by one test from being
        // open in the next.
        accelerometer.setDelegate(nullptr);
        AccelerometerSimulation::destroy();
        AccelerometerSimulation::configure({});
        Application::sharedApplication().setStatusBarOrientation(kInterfaceOrientationPortrait);
    }

    KTAccelerometer accelerometer;
    RecordingDelegate delegate;
};

TEST_F(AccelerometerTest, SampleIsTurnedToTheInterfaceOrientation)
{
    // One sample (0.1, -0.2) is used for all rows. Landscape right gives (-y, x) = (0.2, 0.1),
    // landscape left the opposite signs, and upside down negates both. The z value does not depend
    // on the orientation.
    struct Case
    {
        int orientation;
        double x, y;
    } cases[] = {
        {kInterfaceOrientationPortrait, 0.1, -0.2},
        {kInterfaceOrientationPortraitUpsideDown, -0.1, 0.2},
        {kInterfaceOrientationLandscapeRight, 0.2, 0.1},
        {kInterfaceOrientationLandscapeLeft, -0.2, -0.1},
    };
    accelerometer.setDelegate(&delegate);
    AccelerometerSimulation* source = AccelerometerSimulation::getAccelerometer();
    EXPECT_EQ(source->getDelegate(), AccelerometerDispatcher::sharedAccelerometerDispather());
    for (const Case& c : cases) {
        Application::sharedApplication().setStatusBarOrientation(c.orientation);
        ASSERT_TRUE(source->processNotification("S,12.5,0.1,-0.2,0.98"));
        const KTAcceleration& a = delegate.samples.back();
        EXPECT_DOUBLE_EQ(a.x, c.x) << c.orientation;
        EXPECT_DOUBLE_EQ(a.y, c.y) << c.orientation;
        EXPECT_DOUBLE_EQ(a.z, 0.98);
        EXPECT_DOUBLE_EQ(a.timestamp, 12.5);
    }
}

TEST_F(AccelerometerTest, NoDelegateNoSamples)
{
    accelerometer.setDelegate(&delegate);
    accelerometer.setDelegate(nullptr);
    AccelerometerSimulation* source = AccelerometerSimulation::getAccelerometer();
    // Clearing the delegate also takes the dispatcher off the source, so the well-formed sample
    // below has nowhere to go.
    EXPECT_EQ(source->getDelegate(), nullptr);
    source->processNotification("S,1,0,0,1");
    EXPECT_TRUE(delegate.samples.empty());
    accelerometer.setAccelerometerInterval(0.5f);
    // 0.5 is exact as a float, so the interval can be compared as a double.
    EXPECT_DOUBLE_EQ(source->getUpdateInterval(), 0.5);
}

TEST_F(AccelerometerTest, MalformedDatagramsAreRefused)
{
    accelerometer.setDelegate(&delegate);
    AccelerometerSimulation* source = AccelerometerSimulation::getAccelerometer();
    // Exactly five fields are needed, and the last four must be finite numbers with nothing after
    // them. 1e999 is too large for a double and counts as infinite.
    const char* bad[] = {"", "S,1,2,3", "S,1,2,3,4,5", "S,1,x,3,4", "S,1,nan,3,4", "S,1,2,inf,4",
                         "S,1,2,1e999,4", "S,1,2,3,4junk", "S,,2,3,4"};
    for (const char* text : bad)
        EXPECT_FALSE(source->processNotification(text)) << text;
    EXPECT_TRUE(delegate.samples.empty());
    // The first field may hold any text, and blanks around a number or a line end after the last
    // one do no harm.
    EXPECT_TRUE(source->processNotification("anything,1, 2 ,3,4\n"));
}

TEST_F(AccelerometerTest, ClosedUnlessTheSettingsOpenIt)
{
    EXPECT_FALSE(AccelerometerSimulation::getAccelerometer()->isListening());
}

TEST_F(AccelerometerTest, DatagramsOnLoopbackReachTheDelegateOnTheMainThread)
{
    AccelerometerSimulation::Settings settings;
    settings.enabled = true;
    // Port 0 lets the system choose a free one, so parallel runs do not collide; getPort then
    // tells the number to send to.
    settings.port = 0;
    AccelerometerSimulation::configure(settings);
    accelerometer.setDelegate(&delegate);
    AccelerometerSimulation* source = AccelerometerSimulation::getAccelerometer();
    ASSERT_TRUE(source->isListening());

    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(source->getPort()));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A full-size datagram must not overrun the receive buffer.
    const std::string big(1024, '9');
    const std::string good = "S,2.5,0.5,0.25,-1";
    for (const std::string& text : {big, good})
        sendto(fd, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
    close(fd);

    // The datagram arrives at a time the test does not control, so the loop is run until a sample
    // is there; the limit of 5 s turns a lost one into a failure instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (delegate.samples.empty() && std::chrono::steady_clock::now() < deadline)
        RunLoop::mainRunLoop().runOnce();
    ASSERT_EQ(delegate.samples.size(), 1u);
    EXPECT_DOUBLE_EQ(delegate.samples[0].timestamp, 2.5);
    EXPECT_DOUBLE_EQ(delegate.samples[0].x, 0.5);
    EXPECT_DOUBLE_EQ(delegate.samples[0].z, -1);
}

TEST_F(AccelerometerTest, AddressThatIsNotIPv4KeepsThePortClosed)
{
    AccelerometerSimulation::Settings settings;
    settings.enabled = true;
    // Enabling the source is not enough: the address must be IPv4 in numbers, and a host name is
    // not looked up.
    settings.address = "localhost; rm";
    AccelerometerSimulation::configure(settings);
    EXPECT_FALSE(AccelerometerSimulation::getAccelerometer()->isListening());
}

} // namespace
