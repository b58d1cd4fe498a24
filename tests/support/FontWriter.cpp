/*
 * Builds a TrueType font in memory as a byte string, one sfnt table at a time. Helpers turn point
 * lists, a composite description and character segments into bytes through a chained big-endian
 * writer, and writeBlockFont joins the results. Glyph offsets and metrics are gathered in one pass
 * over the glyphs, and the wrapper comes last because its directory needs the finished size and
 * checksum of each table. A glyph's index is its position in the glyph list, so that list, the two
 * metric arrays and the BlockGlyph values must keep the same order.
 */
#include "support/FontWriter.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace kite::test {

namespace {

/// Big-endian output, as every sfnt table is.
class Table
{
public:
    // Keeps the low 16 bits, so negative values come out in two's complement: -200 becomes FF 38.
    Table& u16(int v)
    {
        m_bytes += char((v >> 8) & 0xFF);
        m_bytes += char(v & 0xFF);
        return *this;
    }
    Table& u32(uint32_t v) { return u16(int(v >> 16)).u16(int(v & 0xFFFF)); }
    Table& bytes(const std::string& more)
    {
        m_bytes += more;
        return *this;
    }
    Table& padTo4()
    {
        while (m_bytes.size() % 4)
            m_bytes += '\0';
        return *this;
    }
    const std::string& str() const { return m_bytes; }
    size_t size() const { return m_bytes.size(); }

private:
    std::string m_bytes;
};

struct Point {
    int x, y;
    bool onCurve;
};

/// A simple glyph: contours of points, every coordinate a 16-bit delta.
std::string simpleGlyph(const std::vector<std::vector<Point>>& contours)
{
    int xMin = 32767, yMin = 32767, xMax = -32768, yMax = -32768;
    for (const auto& contour : contours) {
        for (const Point& p : contour) {
            xMin = std::min(xMin, p.x), xMax = std::max(xMax, p.x);
            yMin = std::min(yMin, p.y), yMax = std::max(yMax, p.y);
        }
    }
    Table glyph;
    glyph.u16(int(contours.size())).u16(xMin).u16(yMin).u16(xMax).u16(yMax);
    // Contour ends are inclusive point indices counted across the whole glyph, hence the start at
    // -1: two contours of four points give 3 and 7.
    int last = -1;
    for (const auto& contour : contours)
        glyph.u16(last += int(contour.size()));
    glyph.u16(0);
    Table flags, xs, ys;
    // Carried over from one contour to the next, as the deltas form a single chain from (0, 0).
    // The letter's first points (100, 0) and (100, 600) give x deltas 100, 0 and y deltas 0, 600.
    Point previous{0, 0, true};
    for (const auto& contour : contours) {
        for (const Point& p : contour) {
            flags.bytes(std::string(1, p.onCurve ? '\x01' : '\x00'));
            xs.u16(p.x - previous.x);
            ys.u16(p.y - previous.y);
            previous = p;
        }
    }
    return glyph.bytes(flags.str()).bytes(xs.str()).bytes(ys.str()).padTo4().str();
}

/// A composite of one glyph scaled by half and moved by (dx, dy).
std::string halfSizeComposite(int component, int dx, int dy, int xMin, int yMin, int xMax, int yMax)
{
    const int kArgsAreWordsAndXY = 0x0003;
    const int kHasScale = 0x0008;
    // A contour count of -1 marks a composite. The bounds are the caller's to work out: the letter
    // spans 100..500 by 0..800, so half of it moved by (-450, 700) spans -400..-200 by 700..1100.
    return Table()
        .u16(-1).u16(xMin).u16(yMin).u16(xMax).u16(yMax)
        .u16(kArgsAreWordsAndXY | kHasScale).u16(component).u16(dx).u16(dy)
        .u16(0x2000) // 0.5 in 2.14
        .padTo4()
        .str();
}

struct Segment {
    int first, last;
    int glyph; // every character of the segment maps to it
};

/// Format 4: a one-character segment as a delta, longer ones through the glyph array.
std::string cmapFormat4(const std::vector<Segment>& segments)
{
    std::vector<Segment> all = segments;
    // The format needs a closing segment for 0xFFFF. Its delta works out as 1, which wraps that
    // code round to glyph 0.
    all.push_back({0xFFFF, 0xFFFF, 0});
    const int count = int(all.size());
    // The search fields need the largest power of two not above the count: 5 segments give power 4
    // and log2 2, written as 8, 2 and 2.
    int power = 1, log2 = 0;
    while (power * 2 <= count)
        power *= 2, ++log2;
    Table ends, starts, deltas, offsets, glyphs;
    int arrayUsed = 0;
    for (int i = 0; i < count; ++i) {
        const Segment& s = all[i];
        ends.u16(s.last);
        starts.u16(s.first);
        if (s.first == s.last) {
            deltas.u16((s.glyph - s.first) & 0xFFFF);
            offsets.u16(0);
            continue;
        }
        deltas.u16(0);
        // Counted in bytes from this offset's own slot: past the slots still to come, then past
        // the glyph entries already used. With 5 segments, the one at index 2 follows 94 letters
        // and gets 2 * 3 + 2 * 94 = 194.
        offsets.u16(2 * (count - i) + 2 * arrayUsed);
        for (int code = s.first; code <= s.last; ++code, ++arrayUsed)
            glyphs.u16(s.glyph);
    }
    Table body;
    body.u16(0).u16(2 * count).u16(2 * power).u16(log2).u16(2 * count - 2 * power);
    body.bytes(ends.str()).u16(0).bytes(starts.str()).bytes(deltas.str()).bytes(offsets.str()).bytes(glyphs.str());
    Table subtable;
    subtable.u16(4).u16(int(body.size() + 4)).bytes(body.str());
    // One encoding record: Windows Unicode BMP.
    return Table().u16(0).u16(1).u16(3).u16(1).u32(12).bytes(subtable.str()).str();
}

/// The sfnt wrapper: tables in tag order, each 4-byte aligned.
std::string sfnt(const std::vector<std::pair<std::string, std::string>>& tables)
{
    const int count = int(tables.size());
    int power = 1, log2 = 0;
    while (power * 2 <= count)
        power *= 2, ++log2;
    Table file;
    file.u32(0x00010000).u16(count).u16(16 * power).u16(log2).u16(16 * count - 16 * power);
    // Table data starts after the 12-byte header and 16 bytes of directory per table, so at 124
    // for seven tables.
    uint32_t offset = uint32_t(12 + 16 * count);
    for (const auto& [tag, data] : tables) {
        uint32_t sum = 0;
        std::string padded = Table().bytes(data).padTo4().str();
        for (size_t i = 0; i < padded.size(); i += 4)
            sum += uint32_t(uint8_t(padded[i])) << 24 | uint32_t(uint8_t(padded[i + 1])) << 16
                   | uint32_t(uint8_t(padded[i + 2])) << 8 | uint8_t(padded[i + 3]);
        // The directory records the unpadded size, while the checksum and the next offset use the
        // padded one.
        file.bytes(tag).u32(sum).u32(offset).u32(uint32_t(data.size()));
        offset += uint32_t(padded.size());
    }
    for (const auto& table : tables)
        file.bytes(table.second).padTo4();
    return file.str();
}

} // namespace

std::string writeBlockFont()
{
    const std::vector<std::string> glyphs = {
        simpleGlyph({{{50, 0, true}, {50, 800, true}, {450, 800, true}, {450, 0, true}},
                     {{100, 50, true}, {400, 50, true}, {400, 750, true}, {100, 750, true}}}),
        std::string(),
        simpleGlyph({{{100, 0, true}, {100, 600, true}, {300, 800, false}, {500, 600, true}, {500, 0, true}}}),
        simpleGlyph({{{0, 300, true}, {0, 450, true}, {1000, 450, true}, {1000, 300, true}}}),
        halfSizeComposite(kBlockLetter, -450, 700, -400, 700, -200, 1100),
    };
    const int advances[] = {500, 300, 600, 1000, 0};
    const int leftBearings[] = {50, 0, 100, 0, -400};

    Table glyf, loca, hmtx;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        loca.u32(uint32_t(glyf.size()));
        glyf.bytes(glyphs[i]);
        hmtx.u16(advances[i]).u16(leftBearings[i]);
    }
    // One entry more than there are glyphs, since a glyph's length is the distance to the next
    // offset; the space has two equal offsets and so no outline.
    loca.u32(uint32_t(glyf.size()));
    const int glyphCount = int(glyphs.size());

    Table head;
    head.u32(0x00010000).u32(0x00010000).u32(0).u32(0x5F0F3CF5).u16(0x000B).u16(1000);
    head.u32(0).u32(0).u32(0).u32(0); // created, modified
    head.u16(-400).u16(-200).u16(1000).u16(1100);
    head.u16(0).u16(8).u16(2).u16(1).u16(0); // style, smallest size, direction, long loca, glyph format

    Table hhea;
    hhea.u32(0x00010000).u16(800).u16(-200).u16(0).u16(1000);
    hhea.u16(-400).u16(0).u16(1000); // min left and right bearings, widest extent
    hhea.u16(1).u16(0).u16(0).u16(0).u16(0).u16(0).u16(0).u16(0).u16(glyphCount);

    Table maxp;
    maxp.u32(0x00010000).u16(glyphCount).u16(8).u16(2).u16(5).u16(1);
    maxp.u16(2).u16(0).u16(0).u16(0).u16(0).u16(0).u16(0).u16(1).u16(1);

    return sfnt({
        {"cmap", cmapFormat4({{0x20, 0x20, kBlockSpace}, {0x21, 0x7E, kBlockLetter},
                              {0x300, 0x30F, kBlockMark}, {0x4E00, 0x4E0F, kBlockIdeograph}})},
        {"glyf", glyf.str()},
        {"head", head.str()},
        {"hhea", hhea.str()},
        {"hmtx", hmtx.str()},
        {"loca", loca.str()},
        {"maxp", maxp.str()},
    });
}

} // namespace kite::test
