#pragma once
// Polls the level of an audio queue at its own interval (0.05 s by default,
// a timer of the main run loop) and posts it to the scripts as the
// notification "AMRClient_RecordVolume" with a KTFloat in 0..1 (through a
// MeterTable). Main thread.

#include "kite/game_client/MeterTable.h"
#include "kite/host/AudioQueue.h"

#include <vector>

namespace kite {

class AQLevelMeter
{
public:
    static constexpr const char* kRecordVolumeNotification = "AMRClient_RecordVolume";

    AQLevelMeter();
    ~AQLevelMeter();
    AQLevelMeter(const AQLevelMeter&) = delete;
    AQLevelMeter& operator=(const AQLevelMeter&) = delete;

    AudioQueue* getAq() const { return m_aq; }
    /// A queue starts the polling (metering turned on; the channels read
    /// from its format); null stops the posting (the timer ticks idly).
    /// Errors are reported on standard error and end the call.
    void setAq(AudioQueue* aq);
    /// Seconds between polls; a running timer restarts with it.
    double getRefreshHz() const { return m_refreshHz; }
    void setRefreshHz(double seconds);
    /// [0] at first, [0, 1] for a queue of two or more channels.
    const std::vector<int>& getChannelNumbers() const { return m_channelNumbers; }

    /// One poll: posts the level of the first channel of channelNumbers.
    void refresh();

private:
    void startTimer();
    void stopTimer();

    AudioQueue* m_aq = nullptr; // not owned
    std::vector<AudioQueueLevelMeterState> m_levels;
    std::vector<int> m_channelNumbers{0};
    MeterTable m_meterTable;
    int m_timer = 0; // run-loop timer id, 0 = none
    double m_refreshHz = 0.05;
};

} // namespace kite
