/*
 * Pins down the binary format of the game server messages by exact bytes, round trips, and input
 * that must be refused. Small helpers build values, packets or nested objects, which the tests
 * compare byte by byte or hand to the reader. A value begins with a type byte and its numbers have
 * the high byte first. An object has a 2-byte entry count, and each entry is a 2-byte key length,
 * the key and a value. Bad data is expected to end in a GSCodecError.
 */
#include "kite/game_client/GSArray.h"
#include "kite/game_client/GSCodec.h"
#include "kite/game_client/GSObject.h"
#include "kite/game_client/GameServerClient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kite::test {
namespace {

GSBytes bytesOf(std::initializer_list<int> values)
{
    GSBytes bytes;
    for (int value : values)
        bytes.push_back(static_cast<uint8_t>(value));
    return bytes;
}

// For entries whose place in the message is left open, where only their presence counts.
bool contains(const GSBytes& haystack, const GSBytes& needle)
{
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

GSBytes written(const GSValue& value)
{
    GSBytes out;
    GSCodec::writeValue(value, out);
    return out;
}

// The smallest request to a room: controller 1, action 13, and empty parameters of its own under
// "p".
GSBytes extensionRequestForRoom5()
{
    GSObject request;
    request.putUtfString("c", "ClientCmd");
    request.putInt("r", 5);
    request.put("p", GSValue::object(GSObject()));
    GSBytes out;
    GSCodec::writeMessage(1, 13, request, out);
    return out;
}

// `compressed` only sets a flag in the header; the body is taken as it comes. The first byte is
// 0x80, plus 0x20 for a compressed body, plus 0x08 when the size takes 4 bytes instead of 2. A
// compressed body of 65536 bytes thus starts with 0xA8.
GSBytes packetOf(size_t bodySize, bool compressed)
{
    const GSBytes body(bodySize, 0x41);
    GSBytes out;
    GSCodec::appendPacket(body.data(), body.size(), compressed, out);
    return out;
}

TEST(GSCodecTest, BytesOnTheWireAreExact)
{
    // The offsets add up from the entry sizes: 3 bytes of object header, then the controller entry
    // with 2 + 1 + 1 + 1 = 5 bytes, so the action starts at 8. Its 2 + 1 + 1 + 2 = 6 bytes put the
    // parameters at 14.
    const struct {
        const char* what;
        GSBytes actual;
        GSBytes expected;
        size_t offset; ///< where expected begins; npos: anywhere
    } cases[] = {
        {"the empty string", written(GSValue::utfString("")), bytesOf({0x08, 0x00, 0x00}), 0},
        {"an extension request begins with an object of 3 entries", extensionRequestForRoom5(),
         bytesOf({0x12, 0x00, 0x03}), 0},
        {"its controller entry", extensionRequestForRoom5(), bytesOf({0x00, 0x01, 0x63, 0x02, 0x01}), 3},
        {"its action entry", extensionRequestForRoom5(), bytesOf({0x00, 0x01, 0x61, 0x03, 0x00, 0x0D}), 8},
        {"its parameters hold 3 entries", extensionRequestForRoom5(), bytesOf({0x00, 0x01, 0x70, 0x12, 0x00, 0x03}), 14},
        {"its room entry", extensionRequestForRoom5(), bytesOf({0x00, 0x01, 0x72, 0x04, 0x00, 0x00, 0x00, 0x05}),
         std::string::npos},
        {"a body of 65535 bytes", packetOf(65535, false), bytesOf({0x80, 0xFF, 0xFF, 0x41}), 0},
        {"a compressed body of 65535 bytes", packetOf(65535, true), bytesOf({0xA0, 0xFF, 0xFF, 0x41}), 0},
        {"a body of 65536 bytes", packetOf(65536, false), bytesOf({0x88, 0x00, 0x01, 0x00, 0x00, 0x41}), 0},
        {"a compressed body of 65536 bytes", packetOf(65536, true), bytesOf({0xA8, 0x00, 0x01, 0x00, 0x00, 0x41}), 0},
        {"a long", written(GSValue::longValue(-2)), bytesOf({0x05, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}), 0},
        {"a float", written(GSValue::floatValue(1.5f)), bytesOf({0x06, 0x3F, 0xC0, 0x00, 0x00}), 0},
        {"a short array", written(GSValue::integerArray(GSType::ShortArray, {1, -1})),
         bytesOf({0x0B, 0x00, 0x02, 0x00, 0x01, 0xFF, 0xFF}), 0},
        {"a byte array", written(GSValue::byteArray("ab")), bytesOf({0x0A, 0x00, 0x00, 0x00, 0x02, 0x61, 0x62}), 0},
    };
    for (const auto& c : cases) {
        if (c.offset == std::string::npos) {
            EXPECT_TRUE(contains(c.actual, c.expected)) << c.what;
            continue;
        }
        // The length is asserted first, because the slice below would otherwise run past the end
        // of the vector.
        ASSERT_GE(c.actual.size(), c.offset + c.expected.size()) << c.what;
        EXPECT_EQ(c.expected, GSBytes(c.actual.begin() + c.offset, c.actual.begin() + c.offset + c.expected.size()))
            << c.what;
    }
    // 1 flag byte + 2 size bytes + 65535. One more byte of body no longer fits into 2 size bytes,
    // so the next packet has 1 + 4 + 65536.
    EXPECT_EQ(65538u, packetOf(65535, false).size());
    EXPECT_EQ(65541u, packetOf(65536, false).size());
}

TEST(GSCodecTest, LoginPasswordIsTheMD5OfTokenAndPasswordOrEmpty)
{
    EXPECT_EQ("73110c6b1c5f861a356d48ec888be2ab", GameServerClient::loginPassword("tk", "secret"));
    // An empty password stays empty and is not hashed together with the token.
    EXPECT_EQ("", GameServerClient::loginPassword("tk", ""));
}

TEST(GSCodecTest, EveryKindReadsBackAsWritten)
{
    GSObject inner;
    inner.putInt("n", 3);
    GSArray array;
    array.add(GSValue::intValue(1));
    array.add(GSValue::utfString("s"));
    array.add(GSValue::object(inner));
    array.add(GSValue());

    GSObject object;
    object.put("null", GSValue());
    object.put("bool", GSValue::boolValue(true));
    object.put("byte", GSValue::byteValue(-5));
    object.put("short", GSValue::shortValue(-300));
    object.put("int", GSValue::intValue(-70000));
    object.put("long", GSValue::longValue(INT64_C(0x123456789A)));
    object.put("float", GSValue::floatValue(2.5f));
    object.put("double", GSValue::doubleValue(-0.125));
    object.put("text", GSValue::utfString("h\xC3\xA9llo"));
    object.put("bools", GSValue::integerArray(GSType::BoolArray, {1, 0}));
    // The length is given because the text contains a zero byte, which would otherwise end it at
    // once.
    object.put("bytes", GSValue::byteArray(std::string("\0\xFF", 2)));
    object.put("shorts", GSValue::integerArray(GSType::ShortArray, {-1, 2}));
    object.put("ints", GSValue::integerArray(GSType::IntArray, {INT32_MIN, INT32_MAX}));
    object.put("longs", GSValue::integerArray(GSType::LongArray, {INT64_MIN, 7}));
    // Values that a float holds exactly, so the round trip has no rounding to hide.
    object.put("floats", GSValue::realArray(GSType::FloatArray, {0.5, -1}));
    object.put("doubles", GSValue::realArray(GSType::DoubleArray, {1e300}));
    object.put("texts", GSValue::utfStringArray({"a", ""}));
    object.put("array", GSValue::array(array));
    object.put("object", GSValue::object(inner));
    object.put("class", GSValue::classObject(inner));

    GSBytes bytes;
    GSCodec::writeObject(object, bytes);
    const GSObject read = GSCodec::readObject(bytes.data(), bytes.size());
    GSBytes again;
    GSCodec::writeObject(read, again);
    // Writing the result again compares the whole content at once, nested values included. The
    // checks below read single values, since a mistake made alike in reading and writing would
    // leave the bytes equal.
    EXPECT_EQ(bytes, again);

    // The loop looks up each key in the read object and uses the result at once, so the keys must
    // match before it runs.
    ASSERT_EQ(object.getKeys(), read.getKeys());
    for (const auto& [key, value] : object)
        EXPECT_EQ(value.type(), read.get(key)->type()) << key;
    EXPECT_EQ(INT64_C(0x123456789A), read.get("long")->asLong());
    EXPECT_EQ(0x3456789A, read.get("long")->asInt()) << "the low 32 bits";
    EXPECT_EQ(-0.125, read.get("double")->asDouble());
    EXPECT_EQ("h\xC3\xA9llo", read.get("text")->asString());
    EXPECT_EQ((std::vector<int64_t>{INT64_MIN, 7}), read.get("longs")->asIntegers());
    EXPECT_EQ(3, read.get("array")->asArray()->at(2).asObject()->get("n")->asInt());
    EXPECT_EQ(3, read.get("class")->asObject()->get("n")->asInt());
}

TEST(GSCodecTest, NumbersGiveTheirIntValue)
{
    // Integers and reals differ when they are too large: a long keeps its low 32 bits, so
    // 0x100000001 gives 1, while 1e20 stops at INT32_MAX. NaN gives 0, and a text gives 0 even
    // when it spells a number.
    const struct {
        GSValue value;
        int32_t expected;
    } cases[] = {
        {GSValue::boolValue(true), 1},          {GSValue::byteValue(-2), -2},
        {GSValue::longValue(INT64_C(5)), 5},     {GSValue::longValue(INT64_C(0x100000001)), 1},
        {GSValue::floatValue(-2.7f), -2},        {GSValue::doubleValue(1e20), INT32_MAX},
        {GSValue::doubleValue(NAN), 0},          {GSValue::utfString("12"), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, c.value.asInt()) << static_cast<int>(c.value.type());
}

// An object of one entry "k" holding the given value bytes.
GSBytes objectWith(const GSBytes& value)
{
    // Type 0x12 for an object, 1 entry, a key of 1 byte, and 0x6B for "k". The caller's bytes
    // follow as the value, so a test can spoil the value alone.
    GSBytes bytes = bytesOf({0x12, 0x00, 0x01, 0x00, 0x01, 0x6B});
    bytes.insert(bytes.end(), value.begin(), value.end());
    return bytes;
}

// Objects nested `levels` deep, the outermost included.
GSBytes nested(int levels)
{
    // The empty innermost object is level 1. Each turn of the loop wraps one more object round it,
    // hence levels - 1 turns.
    GSBytes bytes = bytesOf({0x12, 0x00, 0x00});
    for (int i = 1; i < levels; ++i)
        bytes = objectWith(bytes);
    return bytes;
}

TEST(GSCodecTest, MalformedBytesAreRefused)
{
    // Several rows announce more than they hold: the long array claims 2 elements, so 16 bytes,
    // and has 8, and the 4 GB byte array has a single byte. Such sizes have to be checked against
    // the bytes that are left before anything is read or reserved.
    const struct {
        const char* what;
        GSBytes bytes;
    } cases[] = {
        {"nothing", {}},
        {"not an object", bytesOf({0x08, 0x00, 0x00})},
        {"an unknown type id", objectWith(bytesOf({0x14}))},
        {"a short int", objectWith(bytesOf({0x04, 0x00, 0x01}))},
        {"a text longer than the body", objectWith(bytesOf({0x08, 0x00, 0x05, 0x61}))},
        {"more entries than bytes", bytesOf({0x12, 0xFF, 0xFF, 0x00})},
        {"more elements than bytes", objectWith(bytesOf({0x11, 0xFF, 0xFF, 0x00}))},
        {"a long array longer than the body", objectWith(bytesOf({0x0D, 0x00, 0x02, 0, 0, 0, 0, 0, 0, 0, 1}))},
        {"a 4 GB byte array", objectWith(bytesOf({0x0A, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}))},
        {"a key cut short", bytesOf({0x12, 0x00, 0x01, 0x00, 0x09, 0x61})},
        {"bytes after the object", bytesOf({0x12, 0x00, 0x00, 0x00})},
        {"nesting of 65 levels", nested(65)},
    };
    for (const auto& c : cases)
        EXPECT_THROW(GSCodec::readObject(c.bytes.data(), c.bytes.size()), GSCodecError) << c.what;

    // The limit itself is still allowed, so the refusal starts only at the level after it.
    const GSBytes deepest = nested(GSCodec::kMaxNesting);
    EXPECT_NO_THROW(GSCodec::readObject(deepest.data(), deepest.size()));
}

TEST(GSCodecTest, ValuesTooLongForTheirSizeFieldAreNotWritten)
{
    GSBytes out;
    // Texts and counts of elements have a 2-byte size field, which ends at 65535. A size of 65536
    // would wrap to 0 and make the bytes after it unreadable, so the writer throws.
    EXPECT_THROW(GSCodec::writeValue(GSValue::utfString(std::string(65536, 'x')), out), GSCodecError);
    EXPECT_THROW(GSCodec::writeValue(GSValue::utfStringArray(std::vector<std::string>(65536)), out), GSCodecError);
    EXPECT_NO_THROW(GSCodec::writeValue(GSValue::utfString(std::string(65535, 'x')), out));
}

TEST(GSCodecTest, InflatingStopsAtItsLimitAndRefusesWhatIsNotZlib)
{
    const GSBytes plain(100000, 0x33);
    const GSBytes packed = GSCodec::deflate(plain.data(), plain.size());
    EXPECT_LT(packed.size(), 1000u);
    EXPECT_EQ(plain, GSCodec::inflate(packed.data(), packed.size(), plain.size()));
    // The limit equals the plain size in the call above and is one byte short here. The result
    // must not be cut to fit.
    EXPECT_THROW(GSCodec::inflate(packed.data(), packed.size(), plain.size() - 1), GSCodecError);
    // Half of the stream must raise an error and not return the part that could be unpacked.
    EXPECT_THROW(GSCodec::inflate(packed.data(), packed.size() / 2, plain.size()), GSCodecError);
    // These bytes are a valid empty object but no zlib stream, so plain data under a compressed
    // flag is refused.
    const GSBytes garbage = bytesOf({0x12, 0x00, 0x00});
    EXPECT_THROW(GSCodec::inflate(garbage.data(), garbage.size(), 100), GSCodecError);
}

} // namespace
} // namespace kite::test
