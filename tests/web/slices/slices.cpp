// A small program that proves the browser's stand-ins for threads: a worker
// operation queue served by the main run loop a bounded slice per turn, in
// order, its results reaching the main queue in that order; and AAC files
// decoded by the page (PageAudioDecoder through AacDecoder) at their own
// rate and channel count, those of a folder before use and another on
// demand. It prints "slices: ..." lines and ends with "slices: done" or
// "slices: failed: <why>" (tests/web/run_slices.sh reads them).
//
// The AAC fixtures (tests/web/fixtures/WriteAacTone.cpp) are in /fixtures.

#include "kite/host/AacDecoder.h"
#include "kite/host/OperationQueue.h"
#include "kite/host/RunLoop.h"
#include "kite/host/web/BrowserMainLoop.h"
#include "kite/host/web/PageAudioDecoder.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace kite;

namespace {

constexpr int kOperations = 12;
// Longer than a turn's slice: the operations spread over turns.
constexpr auto kOperationCost = std::chrono::milliseconds(5);

struct Expected
{
    const char* name;
    int channels;
    int rate;
};
const Expected kTones[] = {{"tone.m4a", 2, 44100}, {"tone.mp4", 1, 22050}, {"tone.aac", 2, 44100}};
const Expected kLate = {"late.m4a", 1, 48000};

std::string failure;

void fail(const std::string& why)
{
    if (failure.empty())
        failure = why;
}

void busyFor(std::chrono::steady_clock::duration cost)
{
    const auto end = std::chrono::steady_clock::now() + cost;
    while (std::chrono::steady_clock::now() < end) {
    }
}

// The fixtures hold a second of a 440 Hz tone of amplitude 0.5: checks the
// rate, the channels, the length (the page may keep the encoder's priming
// and padding of an ADTS stream, some 2 blocks) and, in the middle, the
// level and the pitch of the first channel.
void checkTone(const Expected& tone)
{
    const std::string path = std::string("/fixtures/") + tone.name;
    std::vector<int16_t> samples;
    int rate = 0;
    int channels = 0;
    const std::string error = AacDecoder::decode(path, samples, rate, channels);
    if (!error.empty())
        return fail(path + ": " + error);
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    printf("slices: %s %d Hz %d channels %zu frames\n", tone.name, rate, channels, frames);
    if (rate != tone.rate || channels != tone.channels)
        return fail(path + ": rate or channels differ");
    if (frames + 64 < static_cast<size_t>(tone.rate) || frames > static_cast<size_t>(tone.rate) + 3 * 1024)
        return fail(path + ": length differs");
    const size_t from = frames / 4;
    const size_t to = frames * 3 / 4;
    double sum = 0;
    int crossings = 0;
    for (size_t i = from; i < to; ++i) {
        const double s = samples[i * channels];
        sum += s * s;
        if (i > from && (samples[(i - 1) * channels] < 0) != (s < 0))
            ++crossings;
    }
    const double rms = std::sqrt(sum / static_cast<double>(to - from));
    const double pitch = crossings / 2.0 / (static_cast<double>(to - from) / rate);
    printf("slices: %s level %.0f pitch %.1f Hz\n", tone.name, rms, pitch);
    if (std::fabs(rms - 0.5 * 32768 / std::sqrt(2.0)) > 1200 || std::fabs(pitch - 440) > 5)
        fail(path + ": not the tone");
}

bool isWanted(const std::string& path)
{
    return path.find(kLate.name) == std::string::npos;
}

class Slices
{
public:
    Slices()
    {
        for (int i = 0; i < kOperations; ++i)
            m_queue.addOperation([this, i] {
                m_ran.push_back(i);
                m_turnOf.push_back(m_turns);
                busyFor(kOperationCost);
                OperationQueue::mainQueue().addOperation([this, i] { m_delivered.push_back(i); });
            });
        PageAudioDecoder::decodeFolder("/fixtures", isWanted);
    }

    /// One turn of the page's main loop; false when done.
    bool turn()
    {
        ++m_turns;
        RunLoop::mainRunLoop().runOnce(false);
        if (m_delivered.size() < kOperations || PageAudioDecoder::isBusy())
            return keepGoing();
        if (!m_bChecked) {
            m_bChecked = true;
            checkQueue();
            for (const Expected& tone : kTones)
                checkTone(tone);
            // Not asked for before: the first use starts the decoding.
            std::vector<int16_t> samples;
            int rate = 0;
            int channels = 0;
            const std::string first = AacDecoder::decode(std::string("/fixtures/") + kLate.name, samples, rate,
                                                         channels);
            printf("slices: late first use: %s\n", first.c_str());
            if (first.empty())
                fail("a file not asked for decoded at once");
            return keepGoing();
        }
        checkTone(kLate);
        printf(failure.empty() ? "slices: done\n" : "slices: failed: %s\n", failure.c_str());
        fflush(stdout);
        return false;
    }

private:
    bool keepGoing()
    {
        if (m_turns < 2000)
            return true;
        printf("slices: failed: the work did not finish in 2000 turns\n");
        return false;
    }

    void checkQueue()
    {
        std::vector<int> order;
        for (int i = 0; i < kOperations; ++i)
            order.push_back(i);
        if (m_ran != order || m_delivered != order)
            fail("operations ran or were delivered out of order");
        // A slice runs at least one operation and stops once it has taken
        // its time: the operations, each longer than a slice, take a turn
        // each.
        int most = 0;
        for (size_t i = 0, run = 0; i < m_turnOf.size(); ++i) {
            run = i > 0 && m_turnOf[i] == m_turnOf[i - 1] ? run + 1 : 1;
            most = std::max(most, static_cast<int>(run));
        }
        printf("slices: %d operations over turns %d..%d, at most %d a turn\n", kOperations, m_turnOf.front(),
               m_turnOf.back(), most);
        if (most != 1)
            fail("a turn ran more than its slice");
    }

    OperationQueue m_queue;
    int m_turns = 0;
    std::vector<int> m_ran;
    std::vector<int> m_turnOf;
    std::vector<int> m_delivered;
    bool m_bChecked = false;
};

} // namespace

int main()
{
    static std::unique_ptr<Slices> s_slices = std::make_unique<Slices>();
    BrowserMainLoop::start([] { return s_slices->turn(); }, BrowserMainLoop::Pace::AsFastAsPaged);
}
