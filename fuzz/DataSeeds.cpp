/*
 * Writes starting inputs for the targets that read archives, compressed and packed data, property
 * lists, user defaults, Lua modules, protobuf fields and input scripts. writeDataSeeds makes one
 * block of sample bytes and one property list and reuses them, so the same content reaches several
 * readers. Where a target has more than one reader, a selector byte in front picks it.
 */
#include "FuzzKeys.h"
#include "Seeds.h"

#include "core/data/DataTestSupport.h"

#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTString.h"
#include "kite/core/platform/ios/KTPropertyListSerialization.h"

namespace kite::fuzz {

namespace {

// A property list of every kind of value the reader knows.
std::string samplePropertyList()
{
    // The objects start with a reference held here. Each is released once its container has taken
    // it, which leaves the container as owner; the text must be made before the dictionary itself
    // is released.
    auto* dict = new KTDictionary();
    auto* array = new KTArray();
    // Covers a plain word, spaces with a line ending, characters XML must escape, and UTF-8 beyond
    // ASCII.
    for (const char* text : {"one", " two\r\n", "<&>", "\xC3\xA9t\xC3\xA9"}) {
        auto* string = new KTString(text);
        array->addObject(string);
        string->release();
    }
    dict->setObject(array, "list");
    array->release();
    auto* inner = new KTDictionary();
    auto* value = new KTString("7");
    inner->setObject(value, "count");
    value->release();
    dict->setObject(inner, "inner");
    inner->release();
    const std::string text = KTPropertyListSerialization::dataWithDictionary(dict);
    dict->release();
    return text;
}

} // namespace

void writeDataSeeds()
{
    using namespace kite::test;
    const std::string content = sampleBytes(600);
    writeSeed("zip_archive", "deflated.zip", makeZip({{"a.lua", content}, {"dir/b.lua", "return 1"}}));
    writeSeed("zip_archive", "stored.zip", makeZip({{"a.lua", content}}, true));

    // The selectors follow the target's switch on the first byte modulo 4: 0 inflates in memory, 1
    // in memory with a size hint of 16, 2 a gzip file and 3 a KTZ file.
    writeSeed("compressed", "zlib", withSelector(0, makeZlib(content)));
    writeSeed("compressed", "gzip-hint", withSelector(1, makeGzip(content)));
    writeSeed("compressed", "gzip-file", withSelector(2, makeGzip(content)));
    writeSeed("compressed", "ktz-file", withSelector(3, makeKTZ(content)));

    writeSeed("base64", "text", "a2l0ZSBmdXp6IHNlZWQ=\n");
    writeSeed("base64", "lines", "AAEC\nAwQF\r\nBgcI=");

    // Files as they lie on disk (selector 0), and plain texts the target
    // packs itself (selector 1), of lengths around the cipher's word size.
    const std::string script = makePacked("print('hi')", kPackedSign, kPackedKey);
    writeSeed("packed_file", "script", withSelector(0, script));
    writeSeed("packed_file", "truncated", withSelector(0, script.substr(0, script.size() - 3)));
    writeSeed("packed_file", "sign-only", withSelector(0, kPackedSign));
    // Same sign but another key, so only the key tells this seed from "script".
    writeSeed("packed_file", "other-key", withSelector(0, makePacked("print('hi')", kPackedSign, "another-key")));
    writeSeed("packed_file", "plain", withSelector(0, "print('plain')"));
    writeSeed("packed_file", "pack-byte", withSelector(1, "x"));
    writeSeed("packed_file", "pack-word", withSelector(1, "abcd"));
    writeSeed("packed_file", "pack-content", withSelector(1, content));

    const std::string plist = samplePropertyList();
    writeSeed("property_list", "sample.plist", plist);
    // The sample dictionary holds only strings, an array and a nested dictionary, so integer,
    // real, boolean and data values come from this seed.
    writeSeed("property_list", "numbers.plist",
              "<plist><dict><key>i</key><integer>-12</integer><key>r</key><real>2.5</real>"
              "<key>t</key><true/><key>d</key><data>AAEC</data></dict></plist>");
    writeSeed("sax", "sample.xml", plist);
    writeSeed("sax", "map.xml",
              "<?xml version=\"1.0\"?><map a=\"1\" b='x &amp; y'><layer><data>1,2,3</data></layer><!-- c --></map>");

    writeSeed("user_defaults", "store.plist", withSelector(0, plist));
    writeSeed("user_defaults", "legacy.xml",
              withSelector(1, "<?xml version=\"1.0\"?><userDefaultRoot><key>value</key><count>3</count>"
                              "</userDefaultRoot>"));

    // The format text ends at its zero byte and the data follows. The sizes add up: 4 + 2 + 1 = 7
    // bytes for these integers, and 4 + 8 = 12 for the float and double below. Without explicit
    // lengths the strings would stop at the first zero byte.
    writeSeed("pack", "ints", std::string("<i4>I2b\0", 8) + std::string("\x01\x02\x03\x04\x05\x06\x07", 7));
    writeSeed("pack", "strings", std::string("zp\0", 3) + std::string("abc\0\x03xyz", 8));
    writeSeed("pack", "floats", std::string("fd\0", 3) + std::string(12, '\x3f'));

    // The first byte picks cjson.decode (0) or an inflate stream of zlib
    // data (1), gzip data (2) or raw deflate data (3).
    writeSeed("lua_modules", "json", withSelector(0, R"({"a": [1, 2.5, "x\u00e9\n", true, null, {"b": {}}],
                                                        "c": -1e10, "d": [[[]]], "e": "\ud83d\ude00"})"));
    writeSeed("lua_modules", "json-array", withSelector(0, "[0.1, -0, 1e308, \"\", false]"));
    const std::string zlib = makeZlib(content);
    writeSeed("lua_modules", "zlib", withSelector(1, zlib));
    writeSeed("lua_modules", "gzip", withSelector(2, makeGzip(content)));
    // A zlib stream without its 2-byte header and 4-byte check value.
    writeSeed("lua_modules", "raw-deflate", withSelector(3, zlib.substr(2, zlib.size() - 6)));

    writeSeed("protobuf_wire", "tag", std::string("\x00\x00\x08\x96\x01", 5));
    writeSeed("protobuf_wire", "varint", std::string("\x01\x00\xac\x02", 4));
    // Four bytes with the continuation bit give 7 bits each and the fifth gives 4 more, the full
    // 32 bits.
    writeSeed("protobuf_wire", "signed", std::string("\x02\x00\xff\xff\xff\xff\x0f", 7));
    writeSeed("protobuf_wire", "fixed", std::string("\x03\x05", 2) + std::string(8, '\x40'));

    writeSeed("input_script", "every-event",
              "# frame event arguments\n"
              "10 touch began 1 480 320 2 10.5 -3\n"
              "12 touch moved 1 500 320\n"
              "14 touch ended 1 500 320 2 10 0\n"
              "15 touch began 3 1 1\n16 touch cancelled 3 1 1\n"
              "20 text \"h\xC3\xA9llo \\\"x\\\" \\\\\"   # comment\n"
              "21 key Return\n21 key BackSpace\n"
              "30 keypad back\n30 keypad menu\n"
              "40 accel 0.1 -0.9 1e-3\n");
    // A move for a touch that never began.
    writeSeed("input_script", "malformed", "5 touch moved 1 0 0\n");
}

} // namespace kite::fuzz
