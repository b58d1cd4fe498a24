/*
 * Decodes an AMR file to PCM and streams it through an output queue with three rotating buffers.
 * startPlay opens the file and creates the queue, StartQueue fills the buffers, and from then on
 * the queue's callback, bufferDone, refills them from the file. The in-flight count tells when the
 * last buffer is back, at which point finish passes the ending to the main thread. The generation
 * number lets that ending recognise a playback that was stopped or replaced meanwhile.
 */
#include "kite/game_client/AQPlayer.h"

#include "kite/core/objects/KTString.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/game_client/AMRFormat.h"
#include "kite/game_client/Utils.h"
#include "kite/host/AudioSession.h"
#include "kite/host/OperationQueue.h"

#include <opencore-amrnb/interf_dec.h>

#include <cstring>

namespace kite {

namespace {

constexpr int kSamplesPerFrame = 160;
constexpr int kFrameTypeBytes[16] = {12, 13, 15, 17, 19, 20, 26, 31, 5, 0, 0, 0, 0, 0, 0, 0};

} // namespace

AQPlayer::AQPlayer() : m_decoder(Decoder_Interface_init()), m_self(std::make_shared<AQPlayer*>(this))
{
    AudioSession& session = AudioSession::sharedInstance();
    session.setCategory(AudioSession::kCategoryPlayAndRecord, nullptr);
    session.setActive(true, nullptr);
    // The route override to the built-in speaker.
    session.setAudioRoute(std::string("Speaker"));
}

AQPlayer::~AQPlayer()
{
    *m_self = nullptr;
    // The queue's callback uses the file and the decoder, so the queue goes before both.
    m_queue.reset();
    closeFile();
    Decoder_Interface_exit(m_decoder);
}

int AQPlayer::frameBytes(int frameType)
{
    return kFrameTypeBytes[frameType & 0x0F];
}

bool AQPlayer::initFile(const std::string& path)
{
    closeFile();
    m_readSize = 0;
    m_amrFile = std::fopen(path.c_str(), "rb");
    if (m_amrFile == nullptr)
        return false;
    char magic[amr::kMagicBytes];
    m_readSize = static_cast<long>(std::fread(magic, 1, amr::kMagicBytes, m_amrFile));
    if (m_readSize != static_cast<long>(amr::kMagicBytes) || std::memcmp(magic, amr::kMagic, amr::kMagicBytes) != 0) {
        closeFile();
        return false;
    }
    return true;
}

void AQPlayer::closeFile()
{
    if (m_amrFile != nullptr)
        std::fclose(m_amrFile);
    m_amrFile = nullptr;
}

void AQPlayer::startPlay(const std::string& path)
{
    StopQueue();
    if (!initFile(path))
        return;
    m_dataFormat = CAStreamBasicDescription::monoPCM16(amr::kSampleRate);
    OSStatus status = 0;
    m_queue = AudioQueue::newOutput(
        m_dataFormat, [this](AudioQueue&, AudioQueueBuffer* b) { bufferDone(b); }, &status);
    if (m_queue == nullptr) {
        KTLog("AQPlayer: no output queue (%d)", static_cast<int>(status));
        closeFile();
        return;
    }
    for (AudioQueueBuffer*& buffer : m_buffers)
        m_queue->allocateBuffer(kBufferBytes, &buffer);
    m_queue->setVolume(1.0f);

    ++m_generation;
    m_inFlight = 0;
    StartQueue(false);
}

void AQPlayer::StartQueue(bool resume)
{
    if (m_queue == nullptr || m_running.load())
        return;
    // Set before filling, because finish does nothing unless this flag is true, and a file without
    // frames reaches finish a few lines below.
    m_running = true;
    // Buffers still out are not filled twice, whatever the caller says.
    if (!resume && m_inFlight.load() == 0) {
        for (AudioQueueBuffer* buffer : m_buffers) {
            if (readPacketsIntoBuffer(buffer) == 0)
                break;
        }
    }
    if (m_inFlight.load() == 0) {
        finish();
        return;
    }
    m_queue->start();
}

void AQPlayer::PauseQueue()
{
    if (m_queue == nullptr || !m_running.load())
        return;
    // The queue first: a buffer that comes back while it pauses is filled
    // again, so none leaves the rotation and the resumed playback still ends.
    m_queue->pause();
    m_running = false;
}

void AQPlayer::StopQueue()
{
    // Cleared first, so callbacks arriving from here on return in bufferDone without refilling.
    m_running = false;
    // A pending end of the stopped playback reports nothing.
    ++m_generation;
    // Stopping waits for a callback in progress (which may still enqueue
    // into the live queue), so none reads the file after it is closed.
    if (m_queue != nullptr)
        m_queue->stop();
    m_queue.reset();
    closeFile();
}

int AQPlayer::readFrames(int16_t* pcm)
{
    unsigned char frame[32];
    int frames = 0;
    while (frames < kFramesPerBuffer && m_amrFile != nullptr) {
        if (std::fread(frame, 1, 1, m_amrFile) != 1)
            break;
        // The frame type sits in the four bits above the lowest three: the recorder's header 0x0C
        // shifts to 1, giving 13 speech bytes. The longest table entry, 31, plus the header fills
        // the 32-byte array exactly.
        const size_t bytes = size_t(frameBytes(frame[0] >> 3));
        const size_t read = std::fread(frame + 1, 1, bytes, m_amrFile);
        // A truncated last frame decodes from what was read.
        std::memset(frame + 1 + read, 0, bytes - read);
        m_readSize += long(1 + read);
        Decoder_Interface_Decode(m_decoder, frame, pcm + frames * kSamplesPerFrame, 0);
        ++frames;
    }
    return frames;
}

int AQPlayer::readPacketsIntoBuffer(AudioQueueBuffer* buffer)
{
    int16_t pcm[kFramesPerBuffer * kSamplesPerFrame] = {};
    const int frames = readFrames(pcm);
    if (frames == 0)
        return 0;
    const uint32_t bytes = uint32_t(frames * kSamplesPerFrame) * sizeof(int16_t);
    std::memcpy(buffer->audioData, pcm, bytes);
    buffer->audioDataByteSize = bytes;
    buffer->packetDescriptionCount = uint32_t(frames * kSamplesPerFrame);
    // Counted before enqueueing, since the buffer may come back on the queue's thread before the
    // call returns; a refused buffer is taken off the count again.
    ++m_inFlight;
    if (m_queue->enqueueBuffer(buffer) != 0)
        --m_inFlight;
    return frames;
}

void AQPlayer::bufferDone(AudioQueueBuffer* buffer)
{
    --m_inFlight;
    if (!m_running.load())
        return;
    // With 25 frames in the file the buffers hold 10, 10 and 5. The first two to come back find no
    // more frames while others are still out; the third brings the count to 0 and ends the
    // playback.
    if (readPacketsIntoBuffer(buffer) == 0 && m_inFlight.load() == 0)
        finish();
}

void AQPlayer::finish()
{
    // The exchange lets one caller through, so a playback hands over its end once.
    if (!m_running.exchange(false))
        return;
    const unsigned generation = m_generation.load();
    std::weak_ptr<AQPlayer*> self = m_self;
    // finish can run inside bufferDone, where StopQueue would wait for the very callback it was
    // called from; the stop therefore runs on the main queue. The weak pointer covers a player
    // destroyed before then.
    OperationQueue::mainQueue().addOperation([self, generation] {
        std::shared_ptr<AQPlayer*> alive = self.lock();
        if (!alive || *alive == nullptr || (*alive)->m_generation.load() != generation)
            return;
        KTLog("play over");
        (*alive)->StopQueue();
        // StopQueue moved the generation on; the report is this playback's.
        Utils::sendToLua("AMRClient_PlayStop", KTString::create("1"), KTString::create("2"));
    });
}

} // namespace kite
