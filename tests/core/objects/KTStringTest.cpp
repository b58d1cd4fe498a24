/*
 * Covers the string object's conversions, construction, comparison and copying, and the value
 * boxes next to it. Numeric conversions read a leading number and give 0 when there is none, while
 * the boolean conversion looks at the whole text. Strings from the create functions are left to
 * the pool, but a copy belongs to the caller.
 */
#include "kite/core/objects/KTString.h"

#include "kite/core/objects/KTBool.h"
#include "kite/core/objects/KTDouble.h"
#include "kite/core/objects/KTFloat.h"
#include "kite/core/objects/KTInteger.h"
#include "support/ObjectTest.h"

#include <gtest/gtest.h>

#include <string>

using namespace kite;

namespace {

using KTStringTest = kite::test::ObjectTest;

TEST_F(KTStringTest, NumberAndBoolConversions)
{
    struct Row
    {
        const char* text;
        int intValue;
        double doubleValue;
        bool boolValue;
    };
    // Just the empty text, "0" and "false" are false here, matched exactly: "False" and "00" are
    // true although their numeric value is 0.
    const Row rows[] = {
        {"", 0, 0.0, false},
        {"0", 0, 0.0, false},
        {"false", 0, 0.0, false},
        {"False", 0, 0.0, true},
        {"no", 0, 0.0, true},
        {"00", 0, 0.0, true},
        {"12abc", 12, 12.0, true},
        {" 2.5", 2, 2.5, true},
        {"-7", -7, -7.0, true},
    };
    for (const Row& row : rows) {
        KTString text(row.text);
        EXPECT_EQ(text.intValue(), row.intValue) << '"' << row.text << '"';
        EXPECT_DOUBLE_EQ(text.doubleValue(), row.doubleValue) << '"' << row.text << '"';
        // The expected float is the double column narrowed, so the table needs no fourth value.
        EXPECT_FLOAT_EQ(text.floatValue(), static_cast<float>(row.doubleValue)) << '"' << row.text << '"';
        EXPECT_EQ(text.boolValue(), row.boolValue) << '"' << row.text << '"';
    }
    // A negative number wraps modulo 2 to the 32nd, so -1 becomes the largest 32-bit value.
    EXPECT_EQ(KTString("-1").uintValue(), 0xFFFFFFFFu);
}

TEST_F(KTStringTest, CreateWithDataEndsAtTheFirstZeroByte)
{
    const unsigned char bytes[] = {'a', 0, 'b'};
    KTString* text = KTString::createWithData(bytes, sizeof bytes);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->getCString(), "a");
    EXPECT_EQ(text->length(), 1u);
    // Without a terminator in the data, the length has to bound the read and the string has to
    // supply its own zero byte.
    const unsigned char unterminated[] = {'x', 'y'};
    EXPECT_STREQ(KTString::createWithData(unterminated, 2)->getCString(), "xy");
    EXPECT_EQ(KTString::createWithData(nullptr, 4), nullptr);
}

TEST_F(KTStringTest, FormattedTextIsCutAt102399Bytes)
{
    EXPECT_STREQ(KTString::createWithFormat("%s-%03d", "id", 7)->getCString(), "id-007");
    // The text is far beyond the limit, so the result shows truncation rather than failure or a
    // larger buffer.
    std::string huge(200000, 'z');
    KTString* text = KTString::createWithFormat("%s", huge.c_str());
    EXPECT_EQ(text->length(), 102399u);
}

TEST_F(KTStringTest, EqualityComparesBytesAndClass)
{
    KTString text("abc");
    KTString same("abc");
    // The explicit length keeps the zero byte inside the string. A comparison that stopped there
    // would call it equal to "abc".
    KTString longer(std::string("abc\0d", 5));
    KTInteger number(3);
    EXPECT_TRUE(text.isEqual(&same));
    EXPECT_FALSE(text.isEqual(&longer));
    EXPECT_FALSE(text.isEqual(&number));
    EXPECT_FALSE(text.isEqual(nullptr));
    EXPECT_EQ(text.compare("abc"), 0);
    EXPECT_LT(text.compare("abd"), 0);
    EXPECT_GT(text.compare("ab"), 0);
}

TEST_F(KTStringTest, CopyIsANewStringOwnedByTheCaller)
{
    KTString* text = KTString::create("copy me");
    KTObject* copy = text->copy();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, text);
    EXPECT_TRUE(copy->isEqual(text));
    // The copy carries one reference that no pool will drop, so the test has to release it.
    EXPECT_EQ(copy->retainCount(), 1u);
    copy->release();
}

TEST_F(KTStringTest, BoxedValuesKeepTheirValue)
{
    EXPECT_EQ(KTInteger::create(-42)->getValue(), -42);
    EXPECT_FLOAT_EQ(KTFloat::create(1.5f)->getValue(), 1.5f);
    EXPECT_DOUBLE_EQ(KTDouble::create(0.1)->getValue(), 0.1);
    EXPECT_TRUE(KTBool::create(true)->getValue());
    EXPECT_EQ(KTInteger::create(1)->copy(), nullptr); // boxes have no copy operation
}

} // namespace
