#pragma once
// Fixture of the node file tests: the UI layout fixture (64 x 64 headless
// frame as the director's window, a running scene, files in the scratch
// folder on the search path) with a builder of node files (a node object is
// built as a widget object is), and the node reader and the timeline cache
// dropped after each test.

#include "kite/editor-support/studio/timeline/ActionTimelineCache.h"
#include "kite/editor-support/studio/timeline/NodeReader.h"

#include "editor-support/studio/StudioTestSupport.h"

#include <filesystem>
#include <string>

namespace kite::test {

/// A node file around a node tree, its action object and its sheets.
inline std::string nodeFileJson(const std::string& tree,
                                const std::string& action = R"({"duration": 0, "timelines": []})",
                                const std::string& sheets = R"("textures": [], "texturesPng": [])")
{
    return "{" + sheets + R"(, "nodeTree": )" + tree + R"(, "action": )" + action + "}";
}

class NodeFileTest : public StudioTest
{
protected:
    void TearDown() override
    {
        studio::timeline::NodeReader::destroyInstance();
        studio::timeline::ActionTimelineCache::destroyInstance();
        StudioTest::TearDown();
    }

    /// Makes the folders of a file name in the scratch folder; the name.
    std::string inFolder(const std::string& name)
    {
        std::filesystem::create_directories(std::filesystem::path(folder.file(name)).parent_path());
        return name;
    }
    void writeNodeFile(const std::string& name, const std::string& json) { writeTextFile(inFolder(name), json); }
    /// A plain image file, its folders made.
    void imageFile(const std::string& name, int w, int h, RGBA colour) { plainFile(inFolder(name), w, h, colour); }
};

} // namespace kite::test
