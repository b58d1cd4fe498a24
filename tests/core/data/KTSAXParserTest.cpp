/*
 * Feeds XML to a KTSAXParser, from memory and from files, and compares the callbacks it makes with
 * an expected list of text lines. The fixture connects a recording delegator to the parser before
 * each test, and the recorder turns every callback into one string in a shared vector. That vector
 * keeps growing over successive parses, so a test that parses more than once has to clear it in
 * between.
 */
#include "core/data/DataTestSupport.h"

#include "kite/core/data/KTDecipherSettings.h"
#include "kite/core/data/KTSAXDelegator.h"
#include "kite/core/data/KTSAXParser.h"

#include <gtest/gtest.h>

using namespace kite;
using namespace kite::test;

namespace {

// Writes every event as one line: "<name a=1 b=2", ">name", "'text'".
class RecordingDelegator : public KTSAXDelegator
{
public:
    void startElement(void* ctx, const char* name, const char** atts) override
    {
        EXPECT_EQ(ctx, parser);
        std::string line = std::string("<") + name;
        // The attributes arrive as one flat array of name, value, name, value, ended by a null
        // pointer, hence the step of two.
        for (; *atts != nullptr; atts += 2)
            line += std::string(" ") + atts[0] + "=" + atts[1];
        events.push_back(line);
    }
    void endElement(void* ctx, const char* name) override
    {
        EXPECT_EQ(ctx, parser);
        events.push_back(std::string(">") + name);
    }
    void textHandler(void* ctx, const char* s, int len) override
    {
        EXPECT_EQ(ctx, parser);
        // The text is taken by its length, so nothing here relies on a terminator after it.
        events.push_back("'" + std::string(s, static_cast<size_t>(len)) + "'");
    }

    // The context expected in each callback: the address of the parser itself, set by the fixture.
    void* parser = nullptr;
    std::vector<std::string> events;
};

class KTSAXParserTest : public DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        ASSERT_TRUE(m_parser.init());
        m_parser.setDelegator(&m_delegator);
        m_delegator.parser = &m_parser;
    }

    bool parse(const std::string& xml) { return m_parser.parse(xml.data(), static_cast<unsigned>(xml.size())); }

    KTSAXParser m_parser;
    RecordingDelegator m_delegator;
};

// The declaration and the comment produce no event, while the self-closing layer produces both a
// start and an end.
const std::string kMap = "<?xml version=\"1.0\"?><!-- a comment --><map a=\"1\" b=\"2\"><layer/>"
                         "<data>x &lt; y &amp; z</data></map>";
const std::vector<std::string> kMapEvents = {"<map a=1 b=2", "<layer", ">layer", "<data",
                                             "'x < y & z'", ">data", ">map"};

TEST_F(KTSAXParserTest, DeliversElementsAttributesAndDecodedTextInOrder)
{
    EXPECT_TRUE(parse(kMap));
    EXPECT_EQ(m_delegator.events, kMapEvents);
}

TEST_F(KTSAXParserTest, ParsesOnlyTheGivenLength)
{
    std::string xml = kMap + "trailing garbage that is not part of the document";
    EXPECT_TRUE(m_parser.parse(xml.data(), static_cast<unsigned>(kMap.size())));
    EXPECT_EQ(m_delegator.events, kMapEvents);
}

TEST_F(KTSAXParserTest, MalformedXmlFailsWithoutEvents)
{
    // The first and third documents open a valid element before the error, so an empty event list
    // means nothing is delivered until the whole text has proved well formed.
    for (const char* xml : {"<map><layer></map>", "<map a=1/>", "<map></layer>", "", "just text"}) {
        m_delegator.events.clear();
        EXPECT_FALSE(parse(xml)) << xml;
        EXPECT_TRUE(m_delegator.events.empty()) << xml;
    }
}

TEST_F(KTSAXParserTest, ReadsFilesThroughTheSearchPathsAndDeciphersPackedOnes)
{
    writeFile(m_bundle / "maps/plain.tmx", kMap);
    writeFile(m_bundle / "maps/packed.tmx", makePacked(kMap, "xxtea", "map-key"));
    writeFile(m_bundle / "maps/empty.tmx", "");
    // The numbers are the lengths of the key and the sign. The plain file is read with this key
    // set too and must come through unchanged.
    KTDecipherSettings::sharedSettings()->setXXTEAKeyAndSign("map-key", 7, "xxtea", 5);
    EXPECT_TRUE(m_parser.parse("maps/plain.tmx"));
    EXPECT_EQ(m_delegator.events, kMapEvents);
    m_delegator.events.clear();
    EXPECT_TRUE(m_parser.parse("maps/packed.tmx"));
    EXPECT_EQ(m_delegator.events, kMapEvents);
    m_delegator.events.clear();
    EXPECT_FALSE(m_parser.parse("maps/empty.tmx"));
    EXPECT_FALSE(m_parser.parse("maps/missing.tmx"));
    EXPECT_TRUE(m_delegator.events.empty());
}

} // namespace
