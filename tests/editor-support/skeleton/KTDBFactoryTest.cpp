// The skeleton factory's registries and file loading over files written
// here: ownership of replaced entries, atlas names taken from the file,
// image paths relative to the atlas file, and files that do not parse.

#include "kite/editor-support/skeleton/ITextureAtlas.h"
#include "kite/editor-support/skeleton/KTDBFactory.h"
#include "kite/editor-support/skeleton/SkeletonData.h"
#include "kite/editor-support/skeleton/TextureAtlasData.h"

#include "SkeletonGLTest.h"

#include <memory>
#include <stdexcept>

namespace skeleton {
namespace {

using namespace kite::test;

// Exercises the two registries of one factory, for skeletons and for texture atlases, first with
// objects made in code and then with XML files. A registered pointer belongs to the factory until
// it is replaced, removed or handed back by dispose(false); a refused one stays with the caller,
// so the tests hold those in a unique_ptr. The name rules differ: a skeleton is filed under the
// requested name, an atlas under the name in its own file. The factory is a fixture member, so
// each test starts with empty registries.
class KTDBFactoryTest : public SkeletonGLTest
{
protected:
    KTDBFactory factory;
};

SkeletonData* named(const std::string& name)
{
    auto* data = new SkeletonData();
    data->name = name;
    return data;
}

// Catches std::invalid_argument alone and compares the whole message; an exception of another type
// escapes and fails the test by itself.
void expectRefused(const std::function<void()>& call, const char* message)
{
    try {
        call();
        ADD_FAILURE() << "accepted, expected " << message;
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), message);
    }
}

TEST_F(KTDBFactoryTest, RegistriesOwnWhatTheyHold)
{
    expectRefused([&] { factory.addSkeletonData(nullptr, "x"); }, "data is null");
    expectRefused([&] { factory.addTextureAtlas(nullptr, "x"); }, "textureAtlas is null");
    std::unique_ptr<SkeletonData> unnamed(named(""));
    expectRefused([&] { factory.addSkeletonData(unnamed.get(), ""); }, "Unnamed data!");

    SkeletonData* first = named("hero");
    // An empty name falls back to the data's own, so this registers "hero". Adding the same
    // pointer under that name again must not delete it as a replaced entry, or the next lookup
    // would return a dangling pointer.
    factory.addSkeletonData(first, "");
    EXPECT_TRUE(factory.hasSkeletonData("hero"));
    factory.addSkeletonData(first, "hero");
    EXPECT_EQ(factory.getSkeletonData("hero"), first);
    // A second name for one pointer is refused because two entries would each own, and later
    // delete, the same object.
    expectRefused([&] { factory.addSkeletonData(first, "twice"); }, "data is already registered");
    // The replaced data is deleted (the sanitizers would see a leak otherwise).
    factory.addSkeletonData(named("other"), "hero");
    EXPECT_EQ(factory.getSkeletonData("hero")->name, "other");
    factory.removeSkeletonData("hero");
    // Removing a name that is no longer registered does nothing.
    factory.removeSkeletonData("hero");
    EXPECT_FALSE(factory.hasSkeletonData("hero"));
}

TEST_F(KTDBFactoryTest, AtlasesRegisterUnderTheNameInTheirFile)
{
    writeHero("", "fromFile");
    factory.loadTextureAtlasFile("texture.xml", "requested");
    EXPECT_FALSE(factory.hasTextureAtlas("requested"));
    ITextureAtlas* atlas = factory.getTextureAtlas("fromFile");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getName(), "fromFile");
    // The existence test uses the requested name: the file is read again and
    // replaces the atlas.
    factory.loadTextureAtlasFile("texture.xml", "requested");
    EXPECT_NE(factory.getTextureAtlas("fromFile"), nullptr);
    // This time the requested name is the registered one, so the existence test finds it and the
    // call leaves the atlas alone.
    factory.loadTextureAtlasFile("texture.xml", "fromFile");
    factory.removeTextureAtlas("fromFile");
    EXPECT_FALSE(factory.hasTextureAtlas("fromFile"));

    factory.loadSkeletonFile("skeleton.xml", "mine");
    EXPECT_EQ(factory.getSkeletonData("mine")->name, "hero");
    SkeletonData* loaded = factory.getSkeletonData("mine");
    factory.loadSkeletonFile("skeleton.xml", "mine");
    EXPECT_EQ(factory.getSkeletonData("mine"), loaded) << "a taken name is not loaded again";
}

TEST_F(KTDBFactoryTest, ImagePathsAreRelativeToTheAtlasFile)
{
    std::filesystem::create_directories(folder.file("a/b"));
    writeTextFile("a/b/atlas.xml", atlasXml("x", "atlas.png", {}));
    writeTextFile("atlas.xml", atlasXml("x", "atlas.png", {}));
    writeTextFile("bare.xml", "<TextureAtlas name=\"x\"/>");
    // The directory of the atlas file is put before the image path: "a/b/" + "atlas.png". Without
    // a directory the path stays as written, and a missing imagePath stays empty instead of
    // becoming a bare directory.
    const struct {
        const char* path;
        const char* imagePath;
    } cases[] = {{"a/b/atlas.xml", "a/b/atlas.png"}, {"atlas.xml", "atlas.png"}, {"bare.xml", ""}};
    for (const auto& c : cases) {
        std::unique_ptr<TextureAtlasData> data(KTDBFactory::parseTextureAtlasFile(c.path));
        ASSERT_NE(data, nullptr) << c.path;
        EXPECT_EQ(data->imagePath, c.imagePath);
    }
    std::unique_ptr<TextureAtlasData> full(KTDBFactory::parseTextureAtlasFile(folder.file("a/b/atlas.xml")));
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->imagePath, folder.file("a/b/atlas.png"));
}

TEST_F(KTDBFactoryTest, FilesThatDoNotParseRegisterNothing)
{
    writeTextFile("broken.xml", "<skeleton version=\"2.3\"");
    writeTextFile("empty.xml", "");
    writeTextFile("comment.xml", "<!-- nothing -->");
    // An unclosed tag, no content, a comment without a root element and no file at all: each has
    // to end quietly, since an exception from these calls would fail the test.
    for (const char* path : {"broken.xml", "empty.xml", "comment.xml", "missing.xml"}) {
        SCOPED_TRACE(path);
        factory.loadSkeletonFile(path, "s");
        factory.loadTextureAtlasFile(path, "t");
        EXPECT_EQ(KTDBFactory::parseTextureAtlasFile(path), nullptr);
    }
    EXPECT_FALSE(factory.hasSkeletonData("s"));
    EXPECT_FALSE(factory.hasTextureAtlas("t"));
    // A document the reader refuses throws and registers nothing.
    writeTextFile("old.xml", "<skeleton version=\"2.2\" name=\"old\" frameRate=\"24\"/>");
    expectRefused([&] { factory.loadSkeletonFile("old.xml", ""); }, "Nonsupport version!");
    writeTextFile("nameless.xml", "<TextureAtlas imagePath=\"hero.png\"/>");
    // The requested "t" does not stand in for the missing name attribute.
    expectRefused([&] { factory.loadTextureAtlasFile("nameless.xml", "t"); }, "Unnamed data!");
    EXPECT_FALSE(factory.hasSkeletonData("old"));
}

TEST_F(KTDBFactoryTest, DisposeWithoutDeletingHandsTheDataBack)
{
    std::unique_ptr<SkeletonData> kept(named("kept"));
    factory.addSkeletonData(kept.get(), "");
    // The unique_ptr still owns the data, so a dispose that deleted it would cause a second delete
    // at the end of the test.
    factory.dispose(false);
    EXPECT_FALSE(factory.hasSkeletonData("kept"));
    EXPECT_EQ(kept->name, "kept");
}

} // namespace
} // namespace skeleton
