/*
 * Runs Lua chunks against string.pack and string.unpack and compares the bytes, values and
 * positions that come back. Each test hands one chunk to run and expects an empty string, so the
 * checks inside the chunk decide the outcome. The fixture has to load the pack module first,
 * because the chunks reach both functions through the string table.
 */
#include "LuaTestState.h"

class BinaryPack : public LuaTestState {
protected:
    // require is the last argument of select, so its results are all counted and exactly one must
    // come back. An ASSERT macro cannot be used in a constructor; with EXPECT a failed load is
    // reported and the test body still runs.
    BinaryPack() { EXPECT_EQ(run("assert(select('#', require('pack')) == 1)"), ""); }
};

TEST_F(BinaryPack, RequireAddsPackAndUnpackToTheStringLibrary)
{
    // package.loaded holds plain true here, so a script gets no module table from require and has
    // to go through string.
    EXPECT_EQ(run(R"lua(
        assert(type(string.pack) == "function")
        assert(type(string.unpack) == "function")
        expect_eq(true, package.loaded.pack)
    )lua"), "");
}

TEST_F(BinaryPack, PacksInTheSelectedByteOrder)
{
    // An order mark holds for the codes after it until the next mark: ">h<h" writes 1 as 00 01 and
    // then as 01 00. Out-of-range numbers depend on the code: 300 is 0x12C and "b" keeps 2C, while
    // "i" stops at its largest value. In "b0b" the skipped code takes no argument, so 7 goes to
    // the second "b".
    EXPECT_EQ(run(R"lua(
        local cases = {
            -- format, bytes, values...
            {"<I", "01 00 00 00", 1},
            {">I", "00 00 00 01", 1},
            {"I", "01 00 00 00", 1},                  -- little-endian by default
            {">h<h", "00 01 01 00", 1, 1},
            {"=H", "34 12", 0x1234},
            {"z", "61 62 00", "ab"},
            {"p", "02 61 62", "ab"},
            {">P", "00 02 61 62", "ab"},
            {"<a", "02 00 00 00 00 00 00 00 61 62", "ab"},
            {"A", "61 62", "ab"},
            {"b", "2C", 300},                         -- low 8 bits
            {"c", "FF", -1},
            {"H", "FF FF", -1},
            {"I", "00 00 00 00", -1},                 -- unsigned: negative gives 0
            {"i", "FF FF FF 7F", 2^40},               -- saturates
            {"i", "FE FF FF FF", -2.9},               -- toward zero
            {">l", "FF FF FF FF FF FF FF FE", -2},
            {"L", "FF FF FF FF FF FF FF FF", 2^70},
            {">f", "3F C0 00 00", 1.5},
            {">d", "3F F8 00 00 00 00 00 00", 1.5},
            {"n", "00 00 00 00 00 00 F8 3F", 1.5},
            {"i3", "01 00 00 00 02 00 00 00 03 00 00 00", 1, 2, 3},
            {"< i , h", "01 00 00 00 02 00", 1, 2},    -- blanks and commas ignored
            {"b0b", "07", 7},                         -- a count of 0 skips the code
            {"z", "31 32 00", 12},                    -- numbers pass as their text
        }
        for i, c in ipairs(cases) do
            expect_eq(c[2], hex(string.pack(c[1], unpack(c, 3))), "case " .. i .. " " .. c[1])
        end
    )lua"), "");
}

TEST_F(BinaryPack, UnpackRoundTripsEveryCodeInBothByteOrders)
{
    // The values sit on the limits of their codes, and 2^53 keeps the 64-bit ones exact in a Lua
    // number. 0.5 goes to "f" because a float holds it exactly, which it could not do for 1/3. The
    // value for "A" is "raw", hence A3 when reading; changing one means changing the other.
    EXPECT_EQ(run(R"lua(
        local values = {255, -128, -32768, 65535, -2^31, 2^32 - 1, -2^53, 2^53,
                        0.5, 1/3, -1e300, "hi", "raw", "x", "yy", "zzz"}
        for _, order in ipairs({"<", ">", "="}) do
            -- "A" packs each argument whole; unpacking it needs the length
            local packed = string.pack(order .. "bchHiIlLfdnzApPa", unpack(values))
            local results = {string.unpack(packed, order .. "bchHiIlLfdnzA3pPa")}
            expect_eq(#packed + 1, results[1], "position after " .. order)
            for i, v in ipairs(values) do
                expect_eq(v, results[i + 1], order .. " value " .. i)
            end
        end
    )lua"), "");
}

TEST_F(BinaryPack, UnpackReturnsThePositionThenTheValues)
{
    // Positions count from 1 and name the first unread byte. In 61 62 00 63 the text takes bytes 1
    // and 2 and its zero byte is consumed too, giving 4. "abc" without a zero byte also gives 4,
    // since there is no terminator to step over.
    EXPECT_EQ(run(R"lua(
        local position, text = string.unpack(bytes("61 62 00 63"), "z")
        expect_eq(4, position) expect_eq("ab", text)
        local p, a, b = string.unpack(bytes("05 06 07"), "bb", 2)
        expect_eq(4, p) expect_eq(6, a) expect_eq(7, b)
        local p2, chunk = string.unpack("abcdef", "A3")
        expect_eq(4, p2) expect_eq("abc", chunk)
        local p3, empty = string.unpack("abc", "A0")
        expect_eq(1, p3) expect_eq("", empty)
        expect_eq(2, select("#", string.unpack("abc", "b0A0")))  -- only "A" yields a value for 0
        local p4, rest = string.unpack("abc", "z")                -- no zero byte: runs to the end
        expect_eq(4, p4) expect_eq("abc", rest)
    )lua"), "");
}

TEST_F(BinaryPack, UnpackStopsAtTheFirstValueThatDoesNotFit)
{
    // The position returned is the start of the value that failed, before its length prefix. For
    // 01 02 under "bHb", "b" takes one byte, "H" finds one of the two it needs, and the result is
    // position 2 with one value. With eight FF bytes as length, position plus length would wrap,
    // so the length must be held against the bytes left. A start past the end comes back
    // unchanged, but 0 is an error.
    EXPECT_EQ(run(R"lua(
        local cases = {
            -- data, format, position, expected results after the position
            {"abc", "I", 1, 0},
            {bytes("01 02"), "bHb", 2, 1},             -- the last "b" is not read either
            {bytes("05 61"), "p", 1, 0},               -- prefix says 5, one byte follows
            {bytes("00"), ">P", 1, 0},                 -- prefix itself does not fit
            {bytes("FF FF FF FF FF FF FF FF 61"), "a", 1, 0},
            {"", "z", 1, 0},
            {"abc", "A4", 1, 0},
        }
        for i, c in ipairs(cases) do
            local results = {string.unpack(c[1], c[2])}
            expect_eq(c[3], results[1], "position of case " .. i)
            expect_eq(c[4] + 1, #results, "results of case " .. i)
        end
        expect_eq(10, (string.unpack("abc", "b", 10)))
        expect_error("position out of range", string.unpack, "abc", "b", 0)
    )lua"), "");
}

TEST_F(BinaryPack, RefusesBadCodesAndRecordsThatCannotBeReadBack)
{
    // Argument numbers count the format as 1, so the missing second value of "bb" is argument 3.
    // Both sides of each length limit are tried: 255 bytes plus a one-byte prefix give 256, and
    // 65535 plus two give 65537.
    EXPECT_EQ(run(R"lua(
        expect_error("bad argument #1", string.pack, "ix", 1)
        expect_error("(bad code `x')", string.pack, "ix", 1)
        expect_error("bad argument #1", string.unpack, "abcd", "x")
        expect_error("(bad code `x')", string.unpack, "abcd", "x")
        expect_error("bad argument #2", string.pack, "i", "not a number")
        expect_error("bad argument #2", string.pack, "z", {})
        expect_error("bad argument #3", string.pack, "bb", 1)
        -- a length that does not fit its prefix would write an unreadable record
        expect_error("string too long for its length prefix", string.pack, "p", string.rep("x", 256))
        expect_error("string too long for its length prefix", string.pack, "P", string.rep("x", 65536))
        expect_error("string holds a zero byte", string.pack, "z", "a\0b")
        expect_eq(256, #string.pack("p", string.rep("x", 255)))
        expect_eq(65537, #string.pack("P", string.rep("x", 65535)))
    )lua"), "");
}

// Records come from the network: random data under random formats gives
// values or stops early, and never reads outside the data (ASan watches).
TEST_F(BinaryPack, RandomDataUnpacksWithoutFaults)
{
    // The fixed seed keeps the inputs repeatable. No pcall surrounds the unpack, so an error on
    // short data fails the test as well. The start may lie one past the end position: with empty
    // data and start 2 the position must stay 2, which is why the upper bound takes the larger of
    // the two.
    EXPECT_EQ(run(R"lua(
        math.randomseed(11)
        local codes = {"<", ">", "z", "A", "A2", "p", "P", "a", "b", "c", "h", "H", "i", "I", "l", "L", "f", "d", "n"}
        for _ = 1, 3000 do
            local data, format = {}, {}
            for i = 1, math.random(0, 16) do data[i] = string.char(math.random(0, 255)) end
            for i = 1, math.random(1, 5) do format[i] = codes[math.random(#codes)] end
            data = table.concat(data)
            local start = math.random(1, #data + 2)
            local position = string.unpack(data, table.concat(format), start)
            assert(position >= start and position <= math.max(#data + 1, start), position)
        end
    )lua"), "");
}
