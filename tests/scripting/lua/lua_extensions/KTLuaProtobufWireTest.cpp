/*
 * Drives the pb table from Lua, covering varints, tags, zigzag numbers, fixed-width numbers and
 * the string buffer. Encoders hand their bytes to a write callback, which the written helper
 * collects and counts. Decoders take a string and a position counted from 0 and return the value,
 * the varint and tag readers adding the next position, so reads can be chained. The buffer's sub
 * counts from 1 instead.
 */
#include "LuaTestState.h"

using ProtobufWire = LuaTestState;

TEST_F(ProtobufWire, IsAGlobalThatRequireFinds)
{
    // Tables compare by identity, so this demands the very same table from require and not an
    // equal copy.
    EXPECT_EQ(run(R"lua(
        assert(type(pb) == "table")
        assert(require("pb") == pb)
    )lua"), "");
}

TEST_F(ProtobufWire, VarintEncodersWriteOnceWithTheWireBytes)
{
    // A varint carries seven bits per byte, lowest first, with the top bit set while more follow:
    // 300 gives 2C plus the 80 flag, AC, then 02. The signed encoder writes the 64-bit two's
    // complement pattern, so -1 takes ten bytes, while the unsigned one turns negatives and NaN
    // into 0. Signed 2^70 stops at 2^63 - 1, which is 63 one bits in nine bytes.
    EXPECT_EQ(run(R"lua(
        local cases = {
            -- encoder, number, bytes
            {pb.varint_encoder, 300, "AC 02"},
            {pb.varint_encoder, 0, "00"},
            {pb.varint_encoder, 127, "7F"},
            {pb.varint_encoder, 128, "80 01"},
            {pb.varint_encoder, 2^32, "80 80 80 80 10"},
            {pb.varint_encoder, -1, "00"},          -- negative: 0
            {pb.varint_encoder, 0/0, "00"},
            {pb.varint_encoder, 2^64, "FF FF FF FF FF FF FF FF FF 01"}, -- saturates
            {pb.varint_encoder, math.huge, "FF FF FF FF FF FF FF FF FF 01"},
            {pb.signed_varint_encoder, -1, "FF FF FF FF FF FF FF FF FF 01"},
            {pb.signed_varint_encoder, 1, "01"},
            {pb.signed_varint_encoder, -2^63, "80 80 80 80 80 80 80 80 80 01"},
            {pb.signed_varint_encoder, -2^70, "80 80 80 80 80 80 80 80 80 01"},
            {pb.signed_varint_encoder, 2^70, "FF FF FF FF FF FF FF FF 7F"},
        }
        for i, c in ipairs(cases) do
            local out, calls = written(c[1], c[2])
            expect_eq(c[3], hex(out), "case " .. i)
            expect_eq(1, calls, "write calls of case " .. i)
        end
        expect_error("bad argument #1", pb.varint_encoder, nil, 1)
        expect_error("bad argument #2", pb.varint_encoder, print, "x")
    )lua"), "");
}

TEST_F(ProtobufWire, VarintDecodersRoundTripAndReturnTheNextPosition)
{
    // Reading 00 AC 02 05 from position 1 gives 300 and position 3, leaving the 05 for the next
    // read. The unsigned check is limited to n >= 0 because a negative number's pattern reads back
    // as a huge value. For -1 that is 2^64 - 1, which a Lua number rounds to 2^64. read_tag
    // returns the raw tag bytes, not a decoded number.
    EXPECT_EQ(run(R"lua(
        local value, position = pb.varint_decoder(bytes("AC 02"), 0)
        expect_eq(300, value) expect_eq(2, position)
        value, position = pb.varint_decoder(bytes("00 AC 02 05"), 1)
        expect_eq(300, value) expect_eq(3, position)
        for _, n in ipairs({0, 1, 300, 2^31, 2^53, -1, -300, -2^53}) do
            local encoded = written(pb.signed_varint_encoder, n)
            local decoded, after = pb.signed_varint_decoder(encoded, 0)
            expect_eq(n, decoded, "signed " .. n)
            expect_eq(#encoded, after)
            if n >= 0 then expect_eq(n, (pb.varint_decoder(encoded, 0)), "unsigned " .. n) end
        end
        -- ten bytes of -1 read unsigned: the full 64-bit pattern
        expect_eq(2^64, (pb.varint_decoder(bytes("FF FF FF FF FF FF FF FF FF 01"), 0)))
        local tag, next = pb.read_tag(bytes("08 96 01"), 0)
        expect_eq("08", hex(tag)) expect_eq(1, next)
        tag, next = pb.read_tag(bytes("08 96 01"), 1)
        expect_eq("96 01", hex(tag)) expect_eq(3, next)
    )lua"), "");
}

TEST_F(ProtobufWire, ReadersRefusePositionsOutsideTheData)
{
    // In 80 80 both bytes announce another one, so the data ends inside the number. NaN needs its
    // own case because comparisons with it are false, and a test for "too small or too large"
    // alone would let it through. The fixed-width cases fall one byte short: "I" has three of four
    // bytes, and "d" from position 1 has seven of eight.
    EXPECT_EQ(run(R"lua(
        for _, f in ipairs({pb.varint_decoder, pb.signed_varint_decoder, pb.read_tag}) do
            expect_error("Out of range", f, bytes("80 80"), 0)   -- still open at the end
            expect_error("Out of range", f, bytes("01"), 1)      -- nothing left
            expect_error("Out of range", f, bytes("01"), -1)
            expect_error("Out of range", f, "", 0)
            expect_error("Out of range", f, bytes("01"), 0/0)
        end
        expect_error("Out of range", pb.struct_unpack, string.byte("I"), bytes("01 02 03"), 0)
        expect_error("Out of range", pb.struct_unpack, string.byte("d"), bytes("00 00 00 00 00 00 00 00"), 1)
        expect_error("Out of range", pb.struct_unpack, string.byte("i"), bytes("00 00 00 00"), -1)
    )lua"), "");
}

TEST_F(ProtobufWire, ZigZagMapsSignedToUnsignedAndBack)
{
    // Zigzag sends n to 2n, or to -2n - 1 when n is negative, so small magnitudes stay small: -2
    // becomes 3. 4294967295 has the low 32 bits of -1 and therefore encodes to 1. The 64-bit cases
    // end around 2^53 so that both columns are exact as Lua numbers.
    EXPECT_EQ(run(R"lua(
        local cases32 = {{0, 0}, {-1, 1}, {1, 2}, {-2, 3}, {2147483647, 4294967294}, {-2147483648, 4294967295}}
        for _, c in ipairs(cases32) do
            expect_eq(c[2], pb.zig_zag_encode32(c[1]), "encode32 " .. c[1])
            expect_eq(c[1], pb.zig_zag_decode32(c[2]), "decode32 " .. c[2])
        end
        expect_eq(1, pb.zig_zag_encode32(4294967295)) -- only the low 32 bits count
        local cases64 = {{0, 0}, {-1, 1}, {1, 2}, {-2, 3}, {-2^52, 2^53 - 1}, {2^52, 2^53}}
        for _, c in ipairs(cases64) do
            expect_eq(c[2], pb.zig_zag_encode64(c[1]), "encode64 " .. c[1])
            expect_eq(c[1], pb.zig_zag_decode64(c[2]), "decode64 " .. c[2])
        end
    )lua"), "");
}

TEST_F(ProtobufWire, StructPackAndUnpackFixedWidthLittleEndian)
{
    // The fourth column differs from the second where packing loses something: -5 is clamped to 0
    // under "I", and 1e300 becomes infinity as a float. Unpacking starts at 1 behind an added "x",
    // which checks that the offset is honoured and that the number need not be aligned. The format
    // code is passed as a byte number, and 0x100 added to it makes no difference.
    EXPECT_EQ(run(R"lua(
        local cases = {
            -- code, number, bytes, unpacked
            {"I", 1, "01 00 00 00", 1},
            {"I", -5, "00 00 00 00", 0},
            {"I", 2^40, "FF FF FF FF", 2^32 - 1},
            {"i", -1, "FF FF FF FF", -1},
            {"i", -2.9, "FE FF FF FF", -2},
            {"Q", 2^64, "FF FF FF FF FF FF FF FF", 2^64},
            {"q", -2, "FE FF FF FF FF FF FF FF", -2},
            {"f", 1.5, "00 00 C0 3F", 1.5},
            {"f", 1e300, "00 00 80 7F", math.huge},
            {"d", 1.5, "00 00 00 00 00 00 F8 3F", 1.5},
        }
        for i, c in ipairs(cases) do
            local code = string.byte(c[1])
            local out, calls = written(pb.struct_pack, code, c[2])
            expect_eq(c[3], hex(out), "pack case " .. i)
            expect_eq(1, calls)
            expect_eq(c[4], pb.struct_unpack(code, "x" .. out, 1), "unpack case " .. i)
        end
        expect_eq("01 00 00 00", hex(written(pb.struct_pack, 0x100 + string.byte("I"), 1))) -- low byte only
        expect_error("Unknown, format", pb.struct_pack, print, string.byte("x"), 1)
        expect_error("Unknown, format", pb.struct_unpack, string.byte("x"), "abcd", 0)
    )lua"), "");
}

TEST_F(ProtobufWire, IOStringAppendsUpToItsCapacity)
{
    // sub includes both ends, so 4 to 5 of the five bytes is "bc". Unlike string.sub it raises an
    // error for an empty or outside range. After clear the whole capacity is free again: 65534
    // bytes and one more fill it to 65535, and the refused "z" leaves the length and contents as
    // they were.
    EXPECT_EQ(run(R"lua(
        local buffer = pb.new_iostring()
        pb.varint_encoder(function(s) buffer:write(s) end, 300)
        buffer:write("abc")
        expect_eq("AC 02 61 62 63", hex(tostring(buffer)))
        expect_eq(5, #buffer)
        expect_eq(tostring(buffer), buffer:sub(1, #buffer))
        expect_eq("bc", buffer:sub(4, 5))
        expect_error("Out of range", buffer.sub, buffer, 2, 1)
        expect_error("Out of range", buffer.sub, buffer, 0, 1)
        expect_error("Out of range", buffer.sub, buffer, 1, 6)
        buffer:clear()
        expect_eq(0, #buffer)
        expect_eq("", tostring(buffer))

        buffer:write(string.rep("x", 65534))
        buffer:write("y")
        expect_eq(65535, #buffer)
        expect_error("Out of range", buffer.write, buffer, "z")
        expect_eq(65535, #buffer)
        expect_eq("xy", buffer:sub(65534, 65535))
        expect_error("bad argument #1", buffer.write, {}, "z")
    )lua"), "");
}

// Wire data comes from the network: random bytes at random positions give a
// value or "Out of range", and never a read outside the data (ASan watches).
TEST_F(ProtobufWire, RandomInputGivesValuesOrOutOfRange)
{
    // Positions run from two before the data to two past its end, and the data may be empty. The
    // round number picks the reader in turn, so each of the five gets 600 of the 3000 rounds. The
    // pattern is anchored at the end only, since Lua may put a source position in front of the
    // message.
    EXPECT_EQ(run(R"lua(
        math.randomseed(7)
        local readers = {
            function(d, p) return pb.varint_decoder(d, p) end,
            function(d, p) return pb.signed_varint_decoder(d, p) end,
            function(d, p) return pb.read_tag(d, p) end,
            function(d, p) return pb.struct_unpack(string.byte("d"), d, p) end,
            function(d, p) return pb.struct_unpack(string.byte("I"), d, p) end,
        }
        for round = 1, 3000 do
            local length = math.random(0, 12)
            local data = {}
            for i = 1, length do data[i] = string.char(math.random(0, 255)) end
            data = table.concat(data)
            local read = readers[round % #readers + 1]
            local ok, err = pcall(read, data, math.random(-2, length + 2))
            assert(ok or err:find("Out of range$"), err)
        end
    )lua"), "");
}
