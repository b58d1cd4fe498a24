#pragma once
// The voice messages that scripts record and play (class "AMRClient" of the
// native bridge): one process-wide client owning the recorder, its level
// meter and the player, and keeping recording and playing apart: a start of
// either kind first ends the other and any earlier run of the same kind.
// Main thread.

#include "kite/game_client/AQLevelMeter.h"
#include "kite/game_client/AQPlayer.h"
#include "kite/game_client/AQRecorder.h"

#include <memory>
#include <string>

namespace kite {

class AMRClient
{
public:
    /// The client, made on first use.
    static AMRClient& initClient();
    /// The client when it exists, else null.
    static AMRClient* existingClient();

    // The bridge's class methods; an empty path starts nothing.
    static void s_recordStart(const std::string& path);
    static void s_recordStop();
    static void s_recordCancel();
    static void s_playStart(const std::string& path);

    void recordStart(const std::string& path);
    void recordStop();
    /// Stops, then deletes the file this recording created (only that
    /// regular file, never a folder or another path).
    void recordCancel();
    void playStart(const std::string& path);
    void playStop();

    AQRecorder& getRecorder() { return *m_recorder; }
    AQLevelMeter& getMeter() { return m_meter; }
    AQPlayer& getPlayer() { return m_player; }

private:
    AMRClient();

    AQPlayer m_player;
    std::unique_ptr<AQRecorder> m_recorder;
    AQLevelMeter m_meter;
};

} // namespace kite
