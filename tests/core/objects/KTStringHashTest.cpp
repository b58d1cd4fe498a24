/*
 * Checks the case-folding string hash and the class ids derived from it. The hash is compared with
 * fixed values and with a plain second implementation; the ids must equal the hash of the type's
 * run-time name, also when several threads ask for the first time at once.
 */
#include "kite/core/objects/KTStringHash.h"
#include "kite/core/objects/TypeInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace kite;

namespace {

// The algorithm written out plainly: h = (h × 16777619) XOR upper(byte).
unsigned int referenceHash(const std::string& text)
{
    // The 64-bit type holds the full product before the reduction modulo 2 to the 32nd. For "ab",
    // 'A' gives 65, then 65 × 16777619 = 1090545235, and XOR 66 gives 1090545169.
    uint64_t h = 0;
    for (unsigned char c : text) {
        const unsigned char upper = (c >= 'a' && c <= 'z') ? c - 32 : c;
        h = ((h * 16777619u) % 4294967296u) ^ upper;
    }
    return static_cast<unsigned int>(h);
}

// A minimal subclass whose id comes from its own type, as needed to compare the virtual call with
// typeid.
class Recorded : public TypeInfo {
public:
    long getClassTypeInfo() override { return ktClassTypeId<Recorded>(); }
};

} // namespace

TEST(KTStringHash, KnownValues)
{
    const struct {
        const char* text;
        unsigned int hash;
    } cases[] = {
        {"", 0},
        {"A", 65},
        {"a", 65},
        {"abc", 1688251520u},
        {"ABC", 1688251520u},
        {"aBc", 1688251520u},
        {"N9KiteSound17SimpleAudioEngineE", 4186131520u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getHashCodeByString(c.text), c.hash) << c.text;
    EXPECT_EQ(getHashCodeByString(nullptr), 0u);
}

TEST(KTStringHash, MatchesTheAlgorithmOnEveryByte)
{
    std::string all;
    // Counting starts at 1 because a zero byte would end the C string early.
    for (int c = 1; c < 256; ++c)
        all.push_back(static_cast<char>(c));
    EXPECT_EQ(getHashCodeByString(all.c_str()), referenceHash(all));
    // Only ASCII letters fold: bytes above 127 are hashed as they are.
    EXPECT_NE(getHashCodeByString("\xE9"), getHashCodeByString("\xC9"));
    EXPECT_NE(getHashCodeByString("ab"), getHashCodeByString("ba"));
}

TEST(TypeInfo, ClassIdIsTheHashOfTheRunTimeTypeName)
{
    Recorded object;
    const long id = object.getClassTypeInfo();
    EXPECT_EQ(id, static_cast<long>(getHashCodeByString(typeid(Recorded).name())));
    // The hash is unsigned, so widening it to a 64-bit long cannot make it negative.
    EXPECT_GE(id, 0);
    EXPECT_STREQ(typeid(kite::TypeInfo).name(), "N4kite8TypeInfoE");
    EXPECT_EQ(ktClassTypeId<kite::TypeInfo>(),
              static_cast<long>(getHashCodeByString("N4kite8TypeInfoE")));
}

TEST(TypeInfo, ConcurrentFirstCallsAgree)
{
    // A type local to this test has had no id requested before, so the threads make the first
    // calls.
    struct Fresh {};
    std::vector<long> ids(8, -1);
    std::vector<std::thread> threads;
    // Each thread writes its own element and the vector keeps its size, so the writes do not
    // conflict; the results are read after all joins.
    for (size_t i = 0; i < ids.size(); ++i)
        threads.emplace_back([&ids, i] { ids[i] = ktClassTypeId<Fresh>(); });
    for (std::thread& t : threads)
        t.join();
    for (long id : ids)
        EXPECT_EQ(id, static_cast<long>(getHashCodeByString(typeid(Fresh).name())));
}
