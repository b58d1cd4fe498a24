/*
 * Keeps the session's state behind one mutex and passes interruptions on to the registered
 * listeners and the delegate. Outside code (the wait function, the delegate, the listeners) runs
 * with the mutex released: it may call back into the session, and std::mutex cannot be locked
 * twice by one thread. Such calls therefore work from a copy taken under the lock.
 */
#include "kite/host/AudioSession.h"

#include "kite/host/Thread.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace kite {

namespace {

// A page's one thread must not block (the page would hang, and the browser
// would deliver nothing meanwhile): there the wait is skipped.
void sleepFor(double seconds)
{
    if (Thread::canStartThreads())
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

bool isKnownCategory(const std::string& category)
{
    // Comparing a std::string with each constant compares the text, not the pointers, so the match
    // is exact and case-sensitive.
    for (const char* known : {AudioSession::kCategoryAmbient, AudioSession::kCategorySoloAmbient,
                              AudioSession::kCategoryPlayback, AudioSession::kCategoryRecord,
                              AudioSession::kCategoryPlayAndRecord})
        if (category == known)
            return true;
    return false;
}

} // namespace

AudioSession::AudioSession()
{
    // Gives the category, route and wait function their first values; the header has no
    // initializers for them.
    reset();
}

AudioSession& AudioSession::sharedInstance()
{
    static AudioSession session;
    return session;
}

void AudioSession::setDelegate(AudioSessionDelegate* delegate)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_delegate = delegate;
}

AudioSessionDelegate* AudioSession::delegate() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_delegate;
}

bool AudioSession::setCategory(const std::string& category, std::string* error)
{
    // Checked before anything is stored, so a refused name leaves the previous category in force.
    if (!isKnownCategory(category)) {
        fprintf(stderr, "Kite: AudioSession: unknown category \"%s\"\n", category.c_str());
        if (error)
            *error = "unknown audio session category";
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_category = category;
    return true;
}

std::string AudioSession::category() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_category;
}

bool AudioSession::setActive(bool active, std::string* error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_activationAttempts;
    // Only activations use up the failure count. After failNextActivations(2), two setActive(true)
    // calls fail (2, 1, 0) and the third succeeds; a setActive(false) in between succeeds and
    // leaves the count alone. A refused call returns before m_active is written, so a session that
    // was already active stays active.
    if (active && m_failingActivations > 0) {
        --m_failingActivations;
        if (error)
            *error = "the audio session cannot be activated now";
        return false;
    }
    m_active = active;
    return true;
}

bool AudioSession::isActive() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_active;
}

bool AudioSession::isOtherAudioPlaying() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_otherAudioPlaying;
}

std::optional<std::string> AudioSession::audioRoute() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_route;
}

void AudioSession::wait(double seconds)
{
    // Copied out so that a long wait does not block other threads using the session, and so that
    // setWaitFunction can replace m_wait while the copy runs.
    std::function<void(double)> wait;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        wait = m_wait;
    }
    wait(seconds);
}

void AudioSession::setOtherAudioPlaying(bool playing)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_otherAudioPlaying = playing;
}

void AudioSession::setAudioRoute(std::optional<std::string> route)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_route = std::move(route);
}

void AudioSession::failNextActivations(int count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replaces what is left of an earlier count rather than adding to it; a negative count becomes
    // 0.
    m_failingActivations = std::max(count, 0);
}

int AudioSession::activationAttempts() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_activationAttempts;
}

void AudioSession::setWaitFunction(std::function<void(double)> wait)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An empty function restores the real sleep, so m_wait always has a target; calling an empty
    // std::function in wait would throw.
    m_wait = wait ? std::move(wait) : sleepFor;
}

void AudioSession::beginInterruption()
{
    forEachListener([](InterruptionListener* listener) { listener->sessionInterruptionBegan(); });
    // Read after the listeners have run, so a delegate that one of them sets or clears is already
    // taken into account.
    if (AudioSessionDelegate* d = delegate())
        d->beginInterruption();
}

void AudioSession::endInterruption()
{
    if (AudioSessionDelegate* d = delegate())
        d->endInterruption();
    forEachListener([](InterruptionListener* listener) { listener->sessionInterruptionEnded(); });
}

void AudioSession::reset()
{
    // Listener registrations are not touched: players registered before a reset still hear later
    // interruptions.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_delegate = nullptr;
    m_category = kCategorySoloAmbient;
    m_active = false;
    m_otherAudioPlaying = false;
    m_route = "Speaker";
    m_failingActivations = 0;
    m_activationAttempts = 0;
    m_wait = sleepFor;
}

void AudioSession::addInterruptionListener(InterruptionListener* listener)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_listeners.push_back(listener);
}

void AudioSession::removeInterruptionListener(InterruptionListener* listener)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Drops every entry for this listener, even if it was added twice; an unknown pointer changes
    // nothing.
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void AudioSession::forEachListener(const std::function<void(InterruptionListener*)>& call)
{
    // A callback may add or remove listeners, which would invalidate iterators into m_listeners. A
    // listener added during the pass is first called at the next one.
    std::vector<InterruptionListener*> snapshot;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        snapshot = m_listeners;
    }
    // A listener that an earlier call removed (a player released in a
    // callback) is skipped rather than called after its death.
    for (InterruptionListener* listener : snapshot) {
        bool registered = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            registered = std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end();
        }
        if (registered)
            call(listener);
    }
}

} // namespace kite
