/*
 * Feeds byte streams to a GSPacketReader and checks which packets come out and when it refuses the
 * rest. packet() builds well-formed packets through GSCodec, while broken or oversized headers are
 * spelled out as bytes. feed() appends finished packets to a vector the test owns, and its result
 * says whether the stream can go on. A refusal lasts, so every case of a loop gets a new reader.
 */
#include "kite/game_client/GSPacketReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace kite::test {
namespace {

GSBytes packet(size_t bodySize, uint8_t fill, bool compressed)
{
    const GSBytes body(bodySize, fill);
    GSBytes out;
    GSCodec::appendPacket(body.data(), body.size(), compressed, out);
    return out;
}

TEST(GSPacketReaderTest, PacketsReadTheSameWhateverTheSplitOfTheReads)
{
    GSBytes stream;
    // The empty packet in the middle checks that a body of zero bytes still yields a packet and
    // takes nothing from the one behind it.
    for (const GSBytes& one : {packet(3, 1, false), packet(0, 0, false), packet(70000, 2, true), packet(1, 3, false)})
        stream.insert(stream.end(), one.begin(), one.end());

    // The smallest reads also cut through the header and size field; the last entry hands over the
    // whole stream in one call.
    for (size_t chunk : {size_t{1}, size_t{2}, size_t{3}, size_t{5}, size_t{4096}, stream.size()}) {
        GSPacketReader reader;
        std::vector<GSPacket> packets;
        for (size_t at = 0; at < stream.size(); at += chunk)
            ASSERT_TRUE(reader.feed(stream.data() + at, std::min(chunk, stream.size() - at), packets));
        ASSERT_EQ(4u, packets.size()) << "reads of " << chunk;
        EXPECT_EQ(GSBytes(3, 1), packets[0].body);
        EXPECT_TRUE(packets[1].body.empty());
        EXPECT_EQ(GSBytes(70000, 2), packets[2].body);
        EXPECT_TRUE(packets[2].isCompressed());
        EXPECT_FALSE(packets[0].isCompressed());
        EXPECT_EQ(GSBytes(1, 3), packets[3].body);
    }
}

TEST(GSPacketReaderTest, AHeaderWithoutTheBinaryBitLosesTheFraming)
{
    GSBytes stream = packet(2, 7, false);
    // 0x00 lacks the top bit that the 0x80 and 0x88 headers carry, and the reader does not search
    // on for the next good header.
    stream.push_back(0x00);
    const GSBytes after = packet(2, 8, false);
    stream.insert(stream.end(), after.begin(), after.end());

    GSPacketReader reader;
    std::vector<GSPacket> packets;
    EXPECT_FALSE(reader.feed(stream.data(), stream.size(), packets));
    EXPECT_TRUE(reader.isFramingLost());
    ASSERT_EQ(1u, packets.size()) << "what came before is kept, nothing after";
    EXPECT_FALSE(reader.feed(after.data(), after.size(), packets));
    EXPECT_EQ(1u, packets.size());
}

TEST(GSPacketReaderTest, AHugeSizeFieldWaitsForItsBytesWithoutReservingThem)
{
    const GSBytes start = {0x88, 0xFF, 0xFF, 0xFF, 0xF0, 0x01, 0x02};
    // The limit is the largest 32-bit value, so the announced 0xFFFFFFF0, 15 below it, is accepted
    // and the reader must wait with two body bytes in hand.
    GSPacketReader reader(std::numeric_limits<uint32_t>::max());
    std::vector<GSPacket> packets;
    EXPECT_TRUE(reader.feed(start.data(), start.size(), packets));
    EXPECT_TRUE(packets.empty());
}

TEST(GSPacketReaderTest, ASizeOverTheLimitIsRefusedBeforeAnyBodyByte)
{
    const struct {
        const char* what;
        size_t limit;
        GSBytes stream;
        bool refused;
    } cases[] = {
        {"4 GiB announced, zeros follow", GSPacketReader::kDefaultMaxBodySize,
         {0x88, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00}, true},
        {"one byte over", 100, packet(101, 1, false), true},
        {"exactly the limit", 100, packet(100, 1, false), false},
        {"a 2-byte size over a small limit", 10, {0x80, 0x00, 0x0B}, true},
    };
    for (const auto& c : cases) {
        GSPacketReader reader(c.limit);
        std::vector<GSPacket> packets;
        // The limit itself is allowed: 100 of 100 passes, 101 does not. In the last case 11 is
        // refused over 10 although no body byte has come.
        EXPECT_EQ(!c.refused, reader.feed(c.stream.data(), c.stream.size(), packets)) << c.what;
        EXPECT_EQ(c.refused, reader.isOverLimit()) << c.what;
        EXPECT_EQ(c.refused, reader.isFramingLost()) << c.what;
        EXPECT_EQ(c.refused ? 0u : 1u, packets.size()) << c.what;
    }

    GSPacketReader reader(100);
    std::vector<GSPacket> packets;
    const GSBytes refused = {0x88, 0xFF, 0xFF, 0xFF, 0xFF};
    reader.feed(refused.data(), refused.size(), packets);
    EXPECT_EQ(0xFFFFFFFFu, reader.getBodySize());
    const GSBytes after = packet(2, 8, false);
    EXPECT_FALSE(reader.feed(after.data(), after.size(), packets)) << "nothing more is taken";
    EXPECT_TRUE(packets.empty());
}

TEST(GSPacketReaderTest, ANewLimitAppliesFromTheNextSizeField)
{
    GSPacketReader reader(10);
    std::vector<GSPacket> packets;
    const GSBytes big = packet(50, 4, false);
    reader.setMaxBodySize(50);
    ASSERT_TRUE(reader.feed(big.data(), big.size(), packets));
    // The same 50 bytes that just passed are now one too many; the count stays at the earlier
    // packet.
    reader.setMaxBodySize(49);
    EXPECT_FALSE(reader.feed(big.data(), big.size(), packets));
    EXPECT_EQ(1u, packets.size());
}

} // namespace
} // namespace kite::test
