/*
 * Turns JSON into .csb bytes with csbFromJson, loads them with CsbLoader and checks the resulting
 * tree against the JSON or against expected values. Other tests patch chosen bytes first, finding
 * them through the header words that Sections decodes, and expect either a refusal or a tree that
 * can be walked to its end. Nodes hold no pointer to their loader, so each accessor is handed the
 * loader that read them. A plain file is read in place, so its byte string must stay alive and
 * unmoved for as long as its nodes are used.
 */
#include "kite/editor-support/studio/CsbLoader.h"

#include "support/CsbWriter.h"
#include "support/DataEncoders.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using kite::extension::CsbLoader;
using kite::extension::stExpCsbNode;
using kite::test::csbFromJson;

namespace {

// Mixes the shapes that could be stored differently: fractions, a negative number, null, an empty
// string, UTF-8 text, empty objects and arrays, and arrays inside arrays. The root has six
// members, which the damaged child block case relies on.
const char* const kLayout = R"({
  "version": "1.2.0.0", "designWidth": 960, "designHeight": 640.5,
  "textures": ["a.plist", "b.plist"],
  "widgetTree": {"classname": "Panel", "options": {"name": "root", "visible": true, "touchAble": false,
                 "text": "微软雅黑", "empty": "", "nothing": null, "x": -12.25},
                 "children": [{"classname": "Button", "options": {"tag": 3}, "children": []},
                              {"classname": "Label", "options": {}, "children": []}]},
  "nested": [[1, "two"], [], [[true]]]
})";

// For a plain file the loader's nodes point into these bytes, so callers that look at the tree
// keep the string in a variable and do not pass a temporary.
bool load(CsbLoader& loader, const std::string& bytes)
{
    return loader.ReadCsbBinBuff(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

/// Expects the .csb node to hold the JSON value, recursively.
void expectSameTree(const CsbLoader& loader, const stExpCsbNode& node, const rapidjson::Value& json,
                    const std::string& where)
{
    // An ASSERT leaves only the current call, so after a mismatch this branch is abandoned while
    // its siblings are still compared. True and false are separate rapidjson types, so comparing
    // the type already covers the value of a boolean.
    const rapidjson::Type type = node.GetType(&loader);
    ASSERT_EQ(type, json.GetType()) << where;
    const char* value = node.GetValue(&loader);
    if (json.IsString()) {
        EXPECT_STREQ(value, json.GetString()) << where;
    } else if (json.IsNumber()) {
        // The file keeps numbers as text, so they are converted back before comparing: "640.5" has
        // to give 640.5.
        EXPECT_DOUBLE_EQ(std::atof(value), json.GetDouble()) << where;
    }
    if (json.IsObject()) {
        // The count is checked before the loop because the child pointer advances with the JSON
        // members and would run past the block if the node had fewer.
        ASSERT_EQ(node.GetChildNum(), static_cast<int>(json.MemberCount())) << where;
        const stExpCsbNode* child = node.GetChildArray(&loader);
        for (auto it = json.MemberBegin(); it != json.MemberEnd(); ++it, ++child) {
            EXPECT_STREQ(child->GetName(&loader), it->name.GetString()) << where;
            expectSameTree(loader, *child, it->value, where + "." + it->name.GetString());
        }
    } else if (json.IsArray()) {
        ASSERT_EQ(node.GetChildNum(), static_cast<int>(json.Size())) << where;
        const stExpCsbNode* child = node.GetChildArray(&loader);
        for (rapidjson::SizeType i = 0; i < json.Size(); ++i, ++child)
            expectSameTree(loader, *child, json[i], where + "[" + std::to_string(i) + "]");
    } else {
        EXPECT_EQ(node.GetChildNum(), 0) << where;
    }
}

/// The named child of an object node, or null.
const stExpCsbNode* child(const CsbLoader& loader, const stExpCsbNode& node, const char* name)
{
    // A linear search in which the first match wins. The tests use the result without a null
    // check, so they must ask only for names present in their JSON.
    const stExpCsbNode* children = node.GetChildArray(&loader);
    for (int i = 0; i < node.GetChildNum(); ++i)
        if (std::strcmp(children[i].GetName(&loader), name) == 0)
            return &children[i];
    return nullptr;
}

// Copies the four bytes because the offset need not be aligned for a uint32_t; the value is taken
// in the byte order of the host.
uint32_t word(const std::string& bytes, size_t at)
{
    uint32_t value;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

// Overwrites four bytes and keeps the length, so the other offsets in the file stay valid. The
// string must reach at least to at + 4.
void setWord(std::string& bytes, size_t at, uint32_t value)
{
    std::memcpy(&bytes[at], &value, sizeof value);
}

/// Where the plain file's sections start.
struct Sections {
    // The header is 88 bytes long and its words at 76, 80 and 84 count from the end of it: a
    // stored 40 means byte 128 of the file. This holds only for a plain file, since the sections
    // of a compressed one are inside the zlib stream.
    explicit Sections(const std::string& file)
        : attributes(88 + word(file, 76)), nodes(88 + word(file, 80)), strings(88 + word(file, 84))
    {
    }
    // The sections follow each other in this order, so the start of one also serves as the end of
    // the one before.
    size_t attributes, nodes, strings;
};

/// Calls everything a reader may call on every node reached from the root.
size_t walk(const CsbLoader& loader, const stExpCsbNode& node)
{
    // Counts the node itself plus its descendants, so a leaf gives 1. The recursion ends only
    // because the loader refuses cycles and trees that are too deep.
    size_t count = 1;
    (void)node.GetType(&loader);
    // Name and value must be non-null for containers and nulls as well, since readers pass them on
    // as C strings.
    EXPECT_NE(node.GetName(&loader), nullptr);
    EXPECT_NE(node.GetValue(&loader), nullptr);
    const stExpCsbNode* children = node.GetChildArray(&loader);
    for (int i = 0; i < node.GetChildNum(); ++i)
        count += walk(loader, children[i]);
    return count;
}

} // namespace

TEST(CsbLoaderTest, PlainAndCompressedTwinsHoldTheJsonTree)
{
    rapidjson::Document json;
    json.Parse(kLayout);
    ASSERT_FALSE(json.HasParseError());
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "compressed" : "plain");
        // Declared before the loader and so destroyed after it, which keeps the plain nodes valid
        // throughout the pass.
        const std::string bytes = csbFromJson(kLayout, compressed);
        CsbLoader loader;
        ASSERT_TRUE(load(loader, bytes));
        expectSameTree(loader, *loader.GetRootNode(), json, "root");
        // The plain data block is read in place; the compressed one in the
        // loader's own copy (freed with it: the leak checker watches).
        const auto* root = reinterpret_cast<const char*>(loader.GetRootNode());
        const bool inBuffer = root >= bytes.data() + 88 && root < bytes.data() + bytes.size();
        EXPECT_EQ(inBuffer, !compressed);
    }
}

TEST(CsbLoaderTest, BooleansFollowTheirValueText)
{
    std::string bytes = csbFromJson(R"({"yes": true, "no": false})");
    // Swap the type letters: "yes" is "O" with value "1", "no" "P" with "0".
    const Sections sections(bytes);
    // Attribute records are 8 bytes long and begin with the type letter, so a step of 8 touches
    // the letters alone.
    for (size_t at = sections.attributes; at < sections.nodes; at += 8)
        bytes[at] = bytes[at] == 'P' ? 'O' : 'P';
    CsbLoader loader;
    ASSERT_TRUE(load(loader, bytes));
    EXPECT_EQ(child(loader, *loader.GetRootNode(), "yes")->GetType(&loader), rapidjson::kTrueType);
    EXPECT_EQ(child(loader, *loader.GetRootNode(), "no")->GetType(&loader), rapidjson::kFalseType);
}

TEST(CsbLoaderTest, AStringStoredAsNullReadsEmptyAndANumberKeepsItsText)
{
    std::string bytes = csbFromJson(R"({"s": "null", "n": 1234})");
    const Sections sections(bytes);
    // The explicit length of 5 keeps the terminator in the pattern, so only a string ending in
    // 1234 matches. Starting at the string section skips equal bytes in earlier sections.
    const size_t number = bytes.find(std::string("1234\0", 5), sections.strings);
    ASSERT_NE(number, std::string::npos);
    // "null" is as long as "1234", so no string after it moves and the stored offsets still fit.
    bytes.replace(number, 4, "null");
    const std::string before = bytes;
    CsbLoader loader;
    ASSERT_TRUE(load(loader, bytes));
    const stExpCsbNode* s = child(loader, *loader.GetRootNode(), "s");
    // Read twice to show that the first call leaves nothing behind that changes the second.
    EXPECT_STREQ(s->GetValue(&loader), "");
    EXPECT_STREQ(s->GetValue(&loader), "");
    EXPECT_STREQ(child(loader, *loader.GetRootNode(), "n")->GetValue(&loader), "null");
    EXPECT_EQ(bytes, before); // the buffer is never written
}

TEST(CsbLoaderTest, NamesOfObjectsArraysAndElements)
{
    CsbLoader loader;
    const std::string bytes = csbFromJson(R"({"children": [{"classname": "Button"}, 5, "x", [1]]})");
    ASSERT_TRUE(load(loader, bytes));
    const stExpCsbNode* children = child(loader, *loader.GetRootNode(), "children");
    ASSERT_EQ(children->GetType(&loader), rapidjson::kArrayType);
    const stExpCsbNode* elements = children->GetChildArray(&loader);
    EXPECT_STREQ(elements[0].GetName(&loader), "Button"); // empty value: the class name
    EXPECT_EQ(elements[1].GetType(&loader), rapidjson::kNumberType);
    EXPECT_STREQ(elements[1].GetValue(&loader), "5");
    EXPECT_EQ(elements[1].GetChildNum(), 0);
    EXPECT_EQ(elements[2].GetType(&loader), rapidjson::kStringType);
    EXPECT_EQ(elements[3].GetType(&loader), rapidjson::kArrayType);
}

TEST(CsbLoaderTest, ASecondReadKeepsTheFirstTree)
{
    const std::string first = csbFromJson(R"({"a": "first"})");
    const std::string second = csbFromJson(R"({"a": "second"})", true);
    CsbLoader loader;
    ASSERT_TRUE(load(loader, first));
    // The second read reports success although it changes nothing: the value below is still
    // "first".
    EXPECT_TRUE(load(loader, second));
    EXPECT_STREQ(child(loader, *loader.GetRootNode(), "a")->GetValue(&loader), "first");
}

TEST(CsbLoaderTest, DamagedFilesAreRefusedWithALogLine)
{
    const std::string plain = csbFromJson(kLayout);
    const std::string compressed = csbFromJson(kLayout, true);
    const Sections sections(plain);
    // An object around kMaxDepth + 1 arrays makes kMaxDepth + 2 levels, one more than
    // TheDepthLimitItselfLoads uses.
    std::string deep = "{\"a\":";
    for (int i = 0; i < CsbLoader::kMaxDepth + 1; ++i)
        deep += "[";
    deep += std::string(CsbLoader::kMaxDepth + 1, ']') + "}";

    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", ""});
    // One byte less than the 88-byte header.
    cases.push_back({"short header", plain.substr(0, 87)});
    cases.push_back({"truncated data", plain.substr(0, plain.size() - 1)});
    cases.push_back({"truncated zlib", compressed.substr(0, compressed.size() - 1)});
    std::string c = plain;
    // Word 64 is the data size and word 68 the compressed size. Setting the latter to the bytes
    // really present leaves the excessive data size as the reason to refuse.
    setWord(c, 64, CsbLoader::kMaxDataSize + 1);
    setWord(c, 68, static_cast<uint32_t>(plain.size() - 88));
    cases.push_back({"data over 64 MiB", c});
    c = compressed;
    setWord(c, 68, word(c, 68) + 1);
    cases.push_back({"compressed size past the end", c});
    c = compressed;
    // The stream itself is intact here and in the next case; only the declared size is off by one,
    // first too large, then too small.
    setWord(c, 64, word(c, 64) + 1);
    cases.push_back({"inflates short of the data size", c});
    c = compressed;
    setWord(c, 64, word(c, 64) - 1);
    cases.push_back({"inflates past the data size", c});
    c = compressed;
    // Byte 100 is 12 bytes into the stream, past the two-byte zlib header, so the damage hits the
    // compressed data.
    c[100] = static_cast<char>(c[100] ^ 0x55);
    cases.push_back({"corrupt zlib stream", c});
    c = plain;
    setWord(c, 80, word(c, 64) + 4);
    cases.push_back({"node section past the data", c});
    c = plain;
    setWord(c, 84, word(c, 64));
    cases.push_back({"empty string pool", c});
    c = plain;
    c.back() = 'x';
    cases.push_back({"unterminated string", c});
    c = plain;
    // Word 12 of a node is the offset of its children within the node section. The root is at
    // offset 0, so this makes it its own child.
    setWord(c, sections.nodes + 12, 0);
    cases.push_back({"a cycle back to the root", c});
    c = plain;
    // Leaves 16 bytes before the strings, room for at most one of the root's six children.
    setWord(c, sections.nodes + 12, static_cast<uint32_t>(sections.strings - sections.nodes - 16));
    cases.push_back({"a child block past the node pool", c});
    c = plain;
    c[sections.nodes] = 0x7f;
    cases.push_back({"object index outside the classes", c});
    c = plain;
    // Goes to the root's first child through its child offset; the attribute index is at byte 2 of
    // that node.
    c[sections.nodes + word(plain, sections.nodes + 12) + 2] = 0x7f;
    cases.push_back({"attribute index outside the attributes", c});
    c = plain;
    // Value offsets count from the start of the string pool, which is shorter than the whole file,
    // so the file size is past its end.
    setWord(c, sections.nodes + 8, static_cast<uint32_t>(plain.size()));
    cases.push_back({"value outside the string pool", c});
    cases.push_back({"too deep", csbFromJson(deep)});

    for (const Case& broken : cases) {
        CsbLoader loader;
        testing::internal::CaptureStdout();
        const bool loaded = load(loader, broken.bytes);
        // The capture ends before the checks, because gtest prints its own failures to stdout too.
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(loaded) << broken.what;
        EXPECT_NE(log.find("Refused a binary editor file"), std::string::npos) << broken.what;
        EXPECT_EQ(loader.GetRootNode(), nullptr) << broken.what;
    }
}

TEST(CsbLoaderTest, TheDepthLimitItselfLoads)
{
    std::string deep = "[";
    for (int i = 0; i < CsbLoader::kMaxDepth; ++i)
        deep += "[";
    deep += std::string(CsbLoader::kMaxDepth + 1, ']');
    CsbLoader loader;
    // The bytes are a temporary that is gone after this statement, so only the result is checked
    // and no node is touched.
    EXPECT_TRUE(load(loader, csbFromJson(deep)));
}

TEST(CsbLoaderTest, TruncatedAndBitFlippedCopiesAreRefusedOrWalkable)
{
    for (bool compressed : {false, true}) {
        const std::string bytes = csbFromJson(kLayout, compressed);
        testing::internal::CaptureStdout();
        for (size_t length = 0; length < bytes.size(); ++length) {
            // A new loader for each copy, since a loader keeps its first tree and would otherwise
            // go on showing an earlier copy.
            CsbLoader loader;
            const std::string copy = bytes.substr(0, length);
            if (load(loader, copy))
                walk(loader, *loader.GetRootNode());
        }
        for (size_t at = 0; at < bytes.size(); ++at)
            for (int bit : {0, 3, 7}) {
                std::string copy = bytes;
                copy[at] = static_cast<char>(copy[at] ^ (1 << bit));
                CsbLoader loader;
                // Success is allowed: a flip inside a text, for instance, still leaves a
                // well-formed file. What matters is that an accepted tree can be walked.
                if (load(loader, copy))
                    walk(loader, *loader.GetRootNode());
            }
        testing::internal::GetCapturedStdout();
    }
}
