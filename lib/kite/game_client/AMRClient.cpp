/*
 * Routes the scripts' static calls to one shared client and sequences the recorder, meter and
 * player behind it. The start calls create the client when needed, whereas stop and cancel leave a
 * missing one alone. The meter borrows the recorder's queue, so it is attached after the recorder
 * starts and detached before the recorder destroys that queue.
 */
#include "kite/game_client/AMRClient.h"

#include "kite/core/platform/ios/KTCommon.h"

namespace kite {

namespace {
// Kept for the life of the process and never destroyed: at exit its meter
// would leave a run loop that may already be gone.
AMRClient* s_client = nullptr;
} // namespace

AMRClient::AMRClient() : m_recorder(std::make_unique<AQRecorder>()) {}

AMRClient& AMRClient::initClient()
{
    if (s_client == nullptr)
        s_client = new AMRClient();
    return *s_client;
}

AMRClient* AMRClient::existingClient()
{
    return s_client;
}

void AMRClient::s_recordStart(const std::string& path)
{
    initClient().recordStart(path);
}

void AMRClient::s_recordStop()
{
    if (AMRClient* client = existingClient())
        client->recordStop();
}

void AMRClient::s_recordCancel()
{
    if (AMRClient* client = existingClient())
        client->recordCancel();
}

void AMRClient::s_playStart(const std::string& path)
{
    initClient().playStart(path);
}

void AMRClient::recordStart(const std::string& path)
{
    playStop();
    recordStop();
    if (path.empty())
        return;
    m_recorder->startRecord(path);
    // The queue is null when the recorder could not create one; the meter then has nothing to
    // poll.
    m_meter.setAq(m_recorder->getQueue());
    KTLog("record start");
}

void AMRClient::recordStop()
{
    if (!m_recorder->isRunning())
        return;
    KTLog("record stop");
    m_meter.setAq(nullptr);
    m_recorder->stopRecord();
}

void AMRClient::recordCancel()
{
    KTLog("record cannel");
    if (!m_recorder->getFileName())
        return;
    // Copied first because recordStop resets the recorder's file name, and the path is still
    // needed for the removal.
    const std::string path = *m_recorder->getFileName();
    recordStop();
    m_recorder->removeRecordedFile(path);
}

void AMRClient::playStart(const std::string& path)
{
    playStop();
    recordStop();
    if (path.empty())
        return;
    m_player.startPlay(path);
}

void AMRClient::playStop()
{
    if (m_player.isRunning())
        m_player.StopQueue();
}

} // namespace kite
