#pragma once
// The reader's result for a skeleton document written by the tests.

#include "kite/editor-support/skeleton/SkeletonData.h"
#include "kite/editor-support/skeleton/SkeletonXmlParser.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <memory>
#include <string>

namespace kite::test {

/// Parses text (a failed parse fails the test) and reads it as a skeleton;
/// the reader's exceptions reach the caller.
inline std::unique_ptr<skeleton::SkeletonData> parseSkeleton(const std::string& text)
{
    tinyxml2::XMLDocument document;
    EXPECT_EQ(document.Parse(text.c_str()), tinyxml2::XML_SUCCESS);
    return std::unique_ptr<skeleton::SkeletonData>(
        skeleton::SkeletonXmlParser().parseSkeletonData(document.RootElement()));
}

} // namespace kite::test
