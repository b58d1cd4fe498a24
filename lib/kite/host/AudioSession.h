#pragma once
// Stands in for the platform's audio session: the process-wide object through
// which an application says how its sound mixes with other applications
// (the category), turns its audio on and off (active), reads the session
// properties (other audio playing, the output route) and hears of
// interruptions (a call, an alarm).
//
// Nothing here talks to a sound system: what the platform would decide (other
// audio, the route, an interruption, a refused activation) is set through the
// "platform side" calls below, by the host application or by tests.

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kite {

/// Told when the session is interrupted and when the interruption ends.
class AudioSessionDelegate {
public:
    virtual void beginInterruption() = 0;
    virtual void endInterruption() = 0;

protected:
    ~AudioSessionDelegate() = default;
};

class AudioSession {
public:
    // Categories. Ambient mixes with other audio; solo ambient takes over
    // the output; playback and play-and-record also play when muted.
    static constexpr const char* kCategoryAmbient = "AVAudioSessionCategoryAmbient";
    static constexpr const char* kCategorySoloAmbient = "AVAudioSessionCategorySoloAmbient";
    static constexpr const char* kCategoryPlayback = "AVAudioSessionCategoryPlayback";
    static constexpr const char* kCategoryRecord = "AVAudioSessionCategoryRecord";
    static constexpr const char* kCategoryPlayAndRecord = "AVAudioSessionCategoryPlayAndRecord";

    static AudioSession& sharedInstance();

    /// The session's delegate (not owned; null for none).
    void setDelegate(AudioSessionDelegate* delegate);
    AudioSessionDelegate* delegate() const;

    /// Sets one of the categories above; an unknown name is refused with an
    /// error text and a log line.
    bool setCategory(const std::string& category, std::string* error);
    std::string category() const;

    /// Activates or deactivates the session; fails (with an error text) while
    /// the platform refuses activation, see failNextActivations.
    bool setActive(bool active, std::string* error);
    bool isActive() const;

    /// Session property "othr": another application is playing audio.
    bool isOtherAudioPlaying() const;
    /// Session property "rout": the current output route, none when the
    /// platform reports no route.
    std::optional<std::string> audioRoute() const;

    /// Waits `seconds` on the calling thread (the platform's thread sleep).
    void wait(double seconds);

    // --- The platform side ---------------------------------------------------

    void setOtherAudioPlaying(bool playing);
    void setAudioRoute(std::optional<std::string> route);
    /// The next `count` calls of setActive(true) fail.
    void failNextActivations(int count);
    /// Every setActive call so far (true or false, failed or not).
    int activationAttempts() const;
    /// Replaces the sleep of `wait` (tests count the waits instead).
    void setWaitFunction(std::function<void(double)> wait);

    /// An interruption starts or ends: players that were playing are paused
    /// and told first, then the delegate; at the end the delegate first.
    void beginInterruption();
    void endInterruption();

    /// The launch state: category solo ambient, inactive, no other audio,
    /// the route "Speaker", no delegate, activation allowed, a real sleep.
    void reset();

    // --- Audio players hear interruptions through these -------------------------

    class InterruptionListener {
    public:
        virtual void sessionInterruptionBegan() = 0;
        virtual void sessionInterruptionEnded() = 0;

    protected:
        ~InterruptionListener() = default;
    };
    void addInterruptionListener(InterruptionListener* listener);
    void removeInterruptionListener(InterruptionListener* listener);

private:
    AudioSession();

    void forEachListener(const std::function<void(InterruptionListener*)>& call);

    mutable std::mutex m_mutex;
    AudioSessionDelegate* m_delegate = nullptr;
    std::string m_category;
    bool m_active = false;
    bool m_otherAudioPlaying = false;
    std::optional<std::string> m_route;
    int m_failingActivations = 0;
    int m_activationAttempts = 0;
    std::function<void(double)> m_wait;
    std::vector<InterruptionListener*> m_listeners;
};

} // namespace kite
