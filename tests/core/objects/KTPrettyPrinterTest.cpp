/*
 * Prints objects through the visitor interface and compares the complete text, including tabs and
 * line feeds. Scalars give a bare value, while containers open with a line feed and indent their
 * contents one tab deeper than their own tags. The printer accumulates its result until it is
 * cleared.
 */
#include "kite/core/objects/KTPrettyPrinter.h"

#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTBool.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTDouble.h"
#include "kite/core/objects/KTFloat.h"
#include "kite/core/objects/KTInteger.h"
#include "kite/core/objects/KTSet.h"
#include "kite/core/objects/KTString.h"
#include "support/ObjectTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace kite;

namespace {

using KTPrettyPrinterTest = kite::test::ObjectTest;

// A new printer for each call keeps results from running together; level sets the indentation at
// which the outermost container starts.
std::string print(KTObject* object, int level = 0)
{
    KTPrettyPrinter printer(level);
    object->acceptVisitor(printer);
    return printer.getResult();
}

TEST_F(KTPrettyPrinterTest, ScalarsUseTheirFormats)
{
    EXPECT_EQ(print(KTBool::create(true)), "true");
    EXPECT_EQ(print(KTBool::create(false)), "false");
    EXPECT_EQ(print(KTInteger::create(-12)), "-12");
    EXPECT_EQ(print(KTFloat::create(1.5f)), "1.500000");
    EXPECT_EQ(print(KTDouble::create(0.25)), "0.250000");
    EXPECT_EQ(print(KTString::create("text")), "text");
    KTObject plain;
    // An object without a format of its own prints as its address, so the expected text has to be
    // built at run time.
    char address[32];
    snprintf(address, sizeof address, "%p", static_cast<void*>(&plain));
    EXPECT_EQ(print(&plain), address);
}

TEST_F(KTPrettyPrinterTest, NestedContainersIndentOneTabPerLevel)
{
    KTDictionary* dict = KTDictionary::create();
    dict->setObject(KTInteger::create(1), "a");
    dict->setObject(KTArray::createWithObject(KTBool::create(true)), "b");
    // The nested array begins with its own line feed, which is why the line for key b ends in a
    // space after the colon.
    EXPECT_EQ(print(dict), "\n<dict>\n"
                           "\ta: 1\n"
                           "\tb: \n"
                           "\t<array>\n"
                           "\t\t00: true\n"
                           "\t</array>\n"
                           "</dict>");
}

TEST_F(KTPrettyPrinterTest, ArraysNumberTheirElementsAndSetsEndWithALineFeed)
{
    KTArray* array = KTArray::create(KTString::create("x"), KTInteger::create(2), nullptr);
    EXPECT_EQ(print(array, 1), "\n\t<array>\n\t\t00: x\n\t\t01: 2\n\t</array>");
    KTSet* set = KTSet::create();
    set->addObject(KTString::create("only"));
    EXPECT_EQ(print(set), "\n<set>\n\tonly\n</set>\n");
    // An empty array still emits the line feed that follows its contents, which leaves a blank
    // line between the tags.
    EXPECT_EQ(print(KTArray::create()), "\n<array>\n\n</array>");
}

TEST_F(KTPrettyPrinterTest, IntegerKeyedEntriesShowAnEmptyKeyAndClearEmpties)
{
    KTDictionary* dict = KTDictionary::create();
    dict->setObject(KTString::create("v"), 5);
    KTPrettyPrinter printer;
    dict->acceptVisitor(printer);
    EXPECT_EQ(printer.getResult(), "\n<dict>\n\t: v\n</dict>");
    printer.clear();
    EXPECT_EQ(printer.getResult(), "");
}

} // namespace
