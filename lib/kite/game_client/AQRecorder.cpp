/*
 * Captures microphone audio through an input queue, encodes it to AMR frames and appends them to a
 * file. startRecord prepares the queue, its buffers and the file before starting; the queue's
 * callback, handleInputBuffer, then encodes a filled buffer and gives it back. stopRecord ends the
 * queue before closing the file the callback writes to. The identity of the created file outlives
 * the stop, so removeRecordedFile can be called afterwards.
 */
#include "kite/game_client/AQRecorder.h"

#include "kite/game_client/CAXException.h"
#include "kite/game_client/AMRFormat.h"

#include <opencore-amrnb/interf_enc.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>

namespace kite {

namespace {

constexpr int kLoudestDoubled = 16382;

} // namespace

AQRecorder::AQRecorder() : m_encoder(Encoder_Interface_init(0)) {}

AQRecorder::~AQRecorder()
{
    // After a failed buffer allocation a queue exists although m_running is false, so both are
    // checked. The queue must be gone before the encoder its callback uses.
    if (m_running.load() || m_queue != nullptr)
        stopRecord();
    Encoder_Interface_exit(m_encoder);
}

int16_t AQRecorder::amplify(int16_t sample)
{
    // 16382 doubles to 32764, still within 16 bits. Louder samples pass unchanged, so 10000
    // becomes 20000 while 20000 stays 20000.
    return sample >= -kLoudestDoubled && sample <= kLoudestDoubled ? static_cast<int16_t>(2 * sample) : sample;
}

size_t AQRecorder::encodeBuffer(int16_t* samples, uint32_t bytes)
{
    const uint32_t total = bytes / sizeof(int16_t);
    size_t frames = 0;
    // A short last frame is padded with silence, on the stack.
    int16_t frame[kSamplesPerFrame];
    unsigned char encoded[32];
    // 400 samples give frames at offsets 0, 160 and 320, the last with 80 samples and 80 zeros. A
    // full buffer of 4000 samples divides into exactly 25 frames.
    for (uint32_t offset = 0; offset < total; offset += kSamplesPerFrame) {
        const uint32_t count = std::min(kSamplesPerFrame, total - offset);
        for (uint32_t i = 0; i < kSamplesPerFrame; ++i)
            frame[i] = i < count ? amplify(samples[offset + i]) : 0;
        const int length = Encoder_Interface_Encode(m_encoder, MR515, frame, encoded, 0);
        if (length > 0 && m_file != nullptr)
            std::fwrite(encoded, 1, size_t(length), m_file);
        ++frames;
    }
    // Once a buffer (0.5 s): the file on disk grows as the recording goes.
    if (m_file != nullptr)
        std::fflush(m_file);
    m_framesWritten += frames;
    return frames;
}

void AQRecorder::handleInputBuffer(AudioQueue& queue, AudioQueueBuffer* buffer)
{
    if (buffer->packetDescriptionCount > 0)
        encodeBuffer(static_cast<int16_t*>(buffer->audioData), buffer->audioDataByteSize);
    if (!m_running.load())
        return;
    try {
        CAXException::check(queue.enqueueBuffer(buffer), "AudioQueueEnqueueBuffer failed");
    } catch (const CAXException& e) {
        e.report();
    }
}

void AQRecorder::startRecord(const std::string& path)
{
    m_format = CAStreamBasicDescription::monoPCM16(amr::kSampleRate);
    m_framesWritten = 0;
    try {
        OSStatus status = 0;
        m_queue = AudioQueue::newInput(
            m_format, [this](AudioQueue& q, AudioQueueBuffer* b) { handleInputBuffer(q, b); }, &status);
        CAXException::check(status, "AudioQueueNewInput failed");
        const auto bytes =
            static_cast<uint32_t>(std::ceil(kBufferSeconds * m_format.sampleRate)) * m_format.bytesPerFrame;
        for (int i = 0; i < kBufferCount; ++i) {
            AudioQueueBuffer* buffer = nullptr;
            CAXException::check(m_queue->allocateBuffer(bytes, &buffer), "AudioQueueAllocateBuffer failed");
            CAXException::check(m_queue->enqueueBuffer(buffer), "AudioQueueEnqueueBuffer failed");
        }
        // Set before the queue starts, because a callback that finds it false keeps its buffer out
        // of the rotation. It stays true if the start fails, so the owner's stop still cleans up.
        m_running = true;
        m_queue->flush();
        m_queue->setVolume(1.0f);
        m_fileName = path;
        // The file is open before the first buffer (0.5 s later) comes back.
        openFile(path);
        CAXException::check(m_queue->start(), "AudioQueueStart failed");
        if (m_file == nullptr)
            throw CAXException("Amr file create failed", 1);
    } catch (const CAXException& e) {
        e.report();
    }
}

void AQRecorder::openFile(const std::string& path)
{
    closeFile();
    m_created.reset();
    m_file = std::fopen(path.c_str(), "wb");
    if (m_file == nullptr)
        return;
    struct stat info {};
    // The identity is taken from the open handle, not the path, so it belongs to the file just
    // opened even if the path is replaced.
    if (fstat(fileno(m_file), &info) == 0)
        m_created = FileIdentity{static_cast<unsigned long long>(info.st_dev),
                                 static_cast<unsigned long long>(info.st_ino)};
    std::fwrite(amr::kMagic, 1, amr::kMagicBytes, m_file);
    std::fflush(m_file);
}

void AQRecorder::closeFile()
{
    if (m_file != nullptr)
        std::fclose(m_file);
    m_file = nullptr;
}

void AQRecorder::stopRecord()
{
    // Cleared before stopping, so a callback that arrives meanwhile encodes its buffer but does
    // not enqueue it again.
    m_running = false;
    if (m_queue != nullptr) {
        try {
            CAXException::check(m_queue->stop(), "AudioQueueStop failed");
        } catch (const CAXException& e) {
            // The queue's thread is gone all the same: finish the file.
            e.report();
        }
    }
    m_fileName.reset();
    m_queue.reset();
    closeFile();
}

bool AQRecorder::removeRecordedFile(const std::string& path)
{
    if (!m_created)
        return false;
    struct stat info {};
    // lstat does not follow a symbolic link, so a link at the path fails the regular-file test.
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)
        || static_cast<unsigned long long>(info.st_dev) != m_created->device
        || static_cast<unsigned long long>(info.st_ino) != m_created->inode)
        return false;
    // With the identity forgotten, a second call returns false.
    m_created.reset();
    return unlink(path.c_str()) == 0;
}

} // namespace kite
