// The browser's player: rand() and srand() give the sequence the desktop's
// C library (glibc) gives, so a game that seeds Lua's math.random (which
// stands on them) plays the same in the browser as on the desktop, and a
// recorded session or a test's frame is the same on both. Linked into the
// player itself, ahead of the C library's own pair.
//
// glibc's generator: an additive feedback generator over 31 words, seeded
// by a multiplicative congruential sequence, the first 310 results thrown
// away.

#include <cstdint>

namespace {

constexpr int kDegree = 31;
constexpr int kSeparation = 3;

struct State
{
    int32_t words[kDegree];
    int front = kSeparation;
    int rear = 0;
    bool seeded = false;
};

State s_state;

int32_t next(State& state)
{
    const uint32_t value = static_cast<uint32_t>(state.words[state.front])
                           + static_cast<uint32_t>(state.words[state.rear]);
    state.words[state.front] = static_cast<int32_t>(value);
    state.front = (state.front + 1) % kDegree;
    state.rear = (state.rear + 1) % kDegree;
    return static_cast<int32_t>(value >> 1);
}

void seed(State& state, unsigned int seedValue)
{
    if (seedValue == 0)
        seedValue = 1;
    int32_t word = static_cast<int32_t>(seedValue);
    state.words[0] = word;
    for (int i = 1; i < kDegree; ++i) {
        const long hi = word / 127773;
        const long lo = word % 127773;
        word = static_cast<int32_t>(16807 * lo - 2836 * hi);
        if (word < 0)
            word += 2147483647;
        state.words[i] = word;
    }
    state.front = kSeparation;
    state.rear = 0;
    state.seeded = true;
    for (int i = 0; i < kDegree * 10; ++i)
        next(state);
}

} // namespace

extern "C" void srand(unsigned int seedValue)
{
    seed(s_state, seedValue);
}

// Unseeded, the sequence is that of srand(1), as the C standard asks.
extern "C" int rand(void)
{
    if (!s_state.seeded)
        seed(s_state, 1);
    return next(s_state);
}
