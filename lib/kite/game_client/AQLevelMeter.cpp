/*
 * Samples the loudness of an attached audio queue from a main run loop timer and posts it as a
 * notification. setAq attaches a queue, starts the timer and sizes the level array to the queue's
 * channels; refresh then reads the levels, takes the average power of the first listed channel and
 * maps it through the meter table. Detaching leaves the timer running, and refresh returns early
 * until a queue is set again.
 */
#include "kite/game_client/AQLevelMeter.h"

#include "kite/core/data/KTNotificationCenter.h"
#include "kite/core/objects/KTFloat.h"
#include "kite/game_client/CAXException.h"
#include "kite/host/RunLoop.h"

namespace kite {

namespace {
constexpr int kMaxChannelIndex = 128;
} // namespace

AQLevelMeter::AQLevelMeter() : m_levels(1) {}

AQLevelMeter::~AQLevelMeter()
{
    stopTimer();
}

// An earlier timer is removed first, so one at most runs. setAq relies on this when a queue
// follows a null, and setRefreshHz when it changes the interval.
void AQLevelMeter::startTimer()
{
    stopTimer();
    m_timer = RunLoop::mainRunLoop().addTimer(m_refreshHz, [this] { refresh(); });
}

void AQLevelMeter::stopTimer()
{
    if (m_timer != 0)
        RunLoop::mainRunLoop().removeTimer(m_timer);
    m_timer = 0;
}

void AQLevelMeter::setRefreshHz(double seconds)
{
    m_refreshHz = seconds;
    if (m_timer != 0)
        startTimer();
}

void AQLevelMeter::setAq(AudioQueue* aq)
{
    if (aq != nullptr && m_aq == nullptr)
        startTimer();
    m_aq = aq;
    if (aq == nullptr)
        return;
    try {
        CAXException::check(aq->setMeteringEnabled(true), "couldn't enable metering");
        const AudioStreamBasicDescription& format = aq->getStreamDescription();
        if (format.channelsPerFrame == 0)
            throw CAXException("couldn't get stream description", kAudioQueueErr_InvalidParameter);
        if (format.channelsPerFrame == m_channelNumbers.size())
            return;
        m_channelNumbers = format.channelsPerFrame > 1 ? std::vector<int>{0, 1} : std::vector<int>{0};
        m_levels.resize(format.channelsPerFrame);
    } catch (const CAXException& e) {
        e.report();
    }
}

void AQLevelMeter::refresh()
{
    if (m_aq == nullptr)
        return;
    if (m_aq->getCurrentLevels(m_levels.data(), static_cast<uint32_t>(m_levels.size())) != 0)
        return;
    const int channel = m_channelNumbers.front();
    if (channel >= kMaxChannelIndex || channel >= static_cast<int>(m_levels.size()))
        return;
    KTNotificationCenter::sharedNotificationCenter()->postNotification(
        kRecordVolumeNotification, KTFloat::create(m_meterTable.valueAt(m_levels[size_t(channel)].averagePower)));
}

} // namespace kite
