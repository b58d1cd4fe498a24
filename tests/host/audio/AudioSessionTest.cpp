/*
 * Checks the process-wide audio session by itself: its category and activation, the hooks that
 * make activations fail or replace waiting, and the order in which an interruption is announced.
 * Since the session is one shared object, each test resets it at the start so as not to depend on
 * earlier ones. Each resets it again at the end, while the delegates and callbacks handed to it
 * are still alive on the test's stack.
 */
#include "kite/host/AudioSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kite;

namespace {

// Can serve as the delegate or as a listener, as it implements both interfaces. Several recorders
// write to one log, so the order between them can be seen, with the name telling them apart.
struct Recorder : AudioSessionDelegate, AudioSession::InterruptionListener {
    std::vector<std::string>* log;
    std::string name;
    Recorder(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    void beginInterruption() override { log->push_back(name + " delegate begin"); }
    void endInterruption() override { log->push_back(name + " delegate end"); }
    void sessionInterruptionBegan() override { log->push_back(name + " listener begin"); }
    void sessionInterruptionEnded() override { log->push_back(name + " listener end"); }
};

} // namespace

TEST(AudioSession, KeepsCategoryAndActivationAsThePlatformAllows)
{
    AudioSession& session = AudioSession::sharedInstance();
    session.reset();
    std::string error;
    EXPECT_TRUE(session.setCategory(AudioSession::kCategoryPlayback, &error));
    EXPECT_EQ(session.category(), AudioSession::kCategoryPlayback);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(session.setCategory("Loud", &error));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Loud"), std::string::npos);
    EXPECT_FALSE(error.empty());
    // The refused category leaves the last accepted one in place.
    EXPECT_EQ(session.category(), AudioSession::kCategoryPlayback);

    session.failNextActivations(2);
    EXPECT_FALSE(session.setActive(true, nullptr));
    EXPECT_FALSE(session.setActive(true, nullptr));
    EXPECT_FALSE(session.isActive());
    EXPECT_TRUE(session.setActive(true, nullptr));
    EXPECT_TRUE(session.isActive());
    // Failed attempts count as well: two refused by the hook and the third that worked.
    EXPECT_EQ(session.activationAttempts(), 3);

    session.setAudioRoute(std::nullopt);
    EXPECT_FALSE(session.audioRoute());
    session.setOtherAudioPlaying(true);
    EXPECT_TRUE(session.isOtherAudioPlaying());

    std::vector<double> waits;
    // Takes the place of real waiting, so the half second is noted and not spent. The function
    // refers to a local vector, which is why the session is reset before the test returns.
    session.setWaitFunction([&waits](double s) { waits.push_back(s); });
    session.wait(0.5);
    EXPECT_EQ(waits, std::vector<double>{0.5});
    session.reset();
}

TEST(AudioSession, InterruptionsReachListenersAndTheDelegateInOrder)
{
    AudioSession& session = AudioSession::sharedInstance();
    session.reset();
    std::vector<std::string> log;
    Recorder delegate(&log, "d");
    Recorder player(&log, "p");
    session.setDelegate(&delegate);
    session.addInterruptionListener(&player);
    session.beginInterruption();
    session.endInterruption();
    session.removeInterruptionListener(&player);
    session.beginInterruption();
    // The second interruption is still open here. The reset drops it silently, as the log ends
    // with a begin and has no matching end.
    session.reset();
    // The delegate's calls lie inside the listener's: listeners hear the beginning before it and
    // the end after it. The removed listener is missing from the second interruption.
    EXPECT_EQ(log, (std::vector<std::string>{"p listener begin", "d delegate begin", "d delegate end",
                                             "p listener end", "d delegate begin"}));
}
