#include "kite/game_client/GSPacketReader.h"

#include <gtest/gtest.h>

#include <algorithm>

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
    for (const GSBytes& one : {packet(3, 1, false), packet(0, 0, false), packet(70000, 2, true), packet(1, 3, false)})
        stream.insert(stream.end(), one.begin(), one.end());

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
    GSPacketReader reader;
    std::vector<GSPacket> packets;
    EXPECT_TRUE(reader.feed(start.data(), start.size(), packets));
    EXPECT_TRUE(packets.empty());
}

} // namespace
} // namespace kite::test
