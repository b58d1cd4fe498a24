// The sprite-frame cache: the four sheet formats, where a sheet's texture is
// found, loading once, aliases and the removal operations.

#include "kite/core/objects/KTDictionary.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/core/sprite_nodes/KTSpriteFrame.h"

#include "SpriteTestSupport.h"

namespace kite {
namespace {

using namespace test;

/// One sheet entry and the frame it must give (all in pixels).
struct FormatCase {
    // Serves as both the trace label and the frame's key in the sheet, so it must differ between
    // cases.
    const char* name;
    int format;
    // The keys inside the frame's dictionary, without the dictionary around them. ReadsEachFormat
    // adds that, so an empty string stands for a frame with no keys at all.
    std::string entry;
    KTRect rect;
    bool rotated;
    KTPoint offset;
    KTSize originalSize;
};

// Entries are chosen so that reading one format by another's rules gives a different frame.
// Formats 1 and 2 get nearly the same text, rotated flag included, yet only format 2 may report a
// rotated frame.
std::vector<FormatCase> formatCases()
{
    // Format 0 takes the magnitude of the original size, so -40 by 30 becomes 40 by 30. Format 3
    // takes only the origin from textureRect and the size from spriteSize: {{6,8},{99,99}} with
    // {14,16} gives (6, 8, 14, 16), and the 99s must not show up. The last case has no keys, which
    // yields a frame of zeros rather than no frame.
    return {
        {"format0", 0,
         plistKey("x", plistReal(2)) + plistKey("y", plistReal(4)) + plistKey("width", plistReal(10)) +
             plistKey("height", plistReal(12)) + plistKey("offsetX", plistReal(1.5f)) +
             plistKey("offsetY", plistReal(-2)) + plistKey("originalWidth", plistInteger(-40)) +
             plistKey("originalHeight", plistInteger(30)),
         KTRect(2, 4, 10, 12), false, KTPoint(1.5f, -2), KTSize(40, 30)},
        {"format1", 1,
         plistKey("frame", plistString("{{3,5},{7,9}}")) + plistKey("offset", plistString("{1,2}")) +
             plistKey("sourceSize", plistString("{11,13}")) + plistKey("rotated", plistBool(true)),
         KTRect(3, 5, 7, 9), false, KTPoint(1, 2), KTSize(11, 13)},
        {"format2", 2,
         plistKey("frame", plistString("{{3,5},{7,9}}")) + plistKey("offset", plistString("{-1,2}")) +
             plistKey("sourceSize", plistString("{11,13}")) + plistKey("rotated", plistBool(true)),
         KTRect(3, 5, 7, 9), true, KTPoint(-1, 2), KTSize(11, 13)},
        {"format3", 3,
         plistKey("textureRect", plistString("{{6,8},{99,99}}")) + plistKey("spriteSize", plistString("{14,16}")) +
             plistKey("textureRotated", plistBool(true)) + plistKey("spriteOffset", plistString("{2,-3}")) +
             plistKey("spriteSourceSize", plistString("{20,22}")),
         KTRect(6, 8, 14, 16), true, KTPoint(2, -3), KTSize(20, 22)},
        {"missingKeys", 2, "", KTRectZero, false, KTPointZero, KTSizeZero},
    };
}

// Both string arguments are runs of key and value pairs, not whole dictionaries. The extra
// metadata lands beside the format key, which is where textureFileName has to be.
std::string sheetText(int format, const std::string& frames, const std::string& extraMetadata = "")
{
    return plistDocument(plistKey("frames", plistDict(frames)) +
                         plistKey("metadata", plistDict(plistKey("format", plistInteger(format)) + extraMetadata)));
}

class KTSpriteFrameCacheTest : public SpriteGLTest
{
protected:
    KTSpriteFrameCache* cache() { return KTSpriteFrameCache::sharedSpriteFrameCache(); }

    /// A 32 x 32 PNG named name.
    std::string image(const std::string& name) { return writePngFile(name, makePixels(32, 32, gradient)); }

    // Only looks the texture up and never loads it, so a null result shows that nothing has
    // brought the image into the texture cache.
    KTTexture2D* cachedTexture(const std::string& name)
    {
        return KTTextureCache::sharedTextureCache()->textureForKey(name.c_str());
    }

    /// Two frames "a" and "b" in format 2.
    std::string twoFrames(const std::string& extraMetadata = "")
    {
        // The same dictionary serves both names. It leaves out rotation, offset and source size,
        // which then take their zero defaults.
        const std::string frame = plistDict(plistKey("frame", plistString("{{0,0},{4,4}}")));
        return sheetText(2, plistKey("a", frame) + plistKey("b", frame), extraMetadata);
    }
};

// Goes through the dictionary form with a ready texture, so no image lookup takes part and only
// the parsing of each format is tested.
TEST_F(KTSpriteFrameCacheTest, ReadsEachFormat)
{
    KTTexture2D* tex = texture(makePixels(8, 8, gradient));
    for (const FormatCase& c : formatCases()) {
        SCOPED_TRACE(c.name);
        // The one file is overwritten for each case. The frame's key has to be new each time,
        // because a sheet does not replace a frame that is already cached.
        writeTextFile("sheet.plist", sheetText(c.format, plistKey(c.name, plistDict(c.entry))));
        KTDictionary* dict = KTDictionary::createWithContentsOfFile(folder.file("sheet.plist").c_str());
        ASSERT_NE(dict, nullptr);
        cache()->addSpriteFramesWithDictionary(dict, tex);

        KTSpriteFrame* frame = cache()->spriteFrameByName(c.name);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getTexture(), tex);
        // The pixel getters are compared because sheet values are in pixels. The point getters
        // would also depend on the content scale factor.
        EXPECT_TRUE(frame->getRectInPixels().equals(c.rect));
        EXPECT_EQ(frame->isRotated(), c.rotated);
        EXPECT_TRUE(frame->getOffsetInPixels().equals(c.offset));
        EXPECT_TRUE(frame->getOriginalSizeInPixels().equals(c.originalSize));
    }
}

TEST_F(KTSpriteFrameCacheTest, SheetsWithoutFramesOrOfAnUnknownFormatAddNothing)
{
    KTTexture2D* tex = texture(makePixels(8, 8, gradient));
    const std::string entry = plistKey("f", plistDict(plistKey("frame", plistString("{{0,0},{1,1}}"))));
    // 7 and -1 lie on either side of the known formats 0 to 3 and carry a usable entry, so the
    // format alone stops them. The third sheet has a valid format but an empty frames dictionary.
    for (const std::string& text : {sheetText(7, entry), sheetText(-1, entry), sheetText(2, "")}) {
        writeTextFile("odd.plist", text);
        cache()->addSpriteFramesWithDictionary(KTDictionary::createWithContentsOfFile(folder.file("odd.plist").c_str()),
                                               tex);
        EXPECT_EQ(cache()->spriteFrameByName("f"), nullptr);
    }
    // No metadata at all reads as format 0.
    writeTextFile("bare.plist", plistDocument(plistKey("frames", plistDict(plistKey(
                                    "f", plistDict(plistKey("width", plistReal(3))))))));
    cache()->addSpriteFramesWithDictionary(KTDictionary::createWithContentsOfFile(folder.file("bare.plist").c_str()),
                                           tex);
    // The name is still free here, since none of the sheets in the loop added it. The frame found
    // must therefore come from the bare sheet.
    ASSERT_NE(cache()->spriteFrameByName("f"), nullptr);
    // A plain width key belongs to format 0. Read as format 2, the entry would lack its frame key
    // and give a width of 0 instead of 3.
    EXPECT_FLOAT_EQ(cache()->spriteFrameByName("f")->getRectInPixels().size.width, 3);
}

// Covers three sources for the texture: the sheet's own path with a .png ending, the name in the
// metadata taken relative to the sheet's folder, and a name passed by the caller.
TEST_F(KTSpriteFrameCacheTest, FindsTheTextureBesideTheSheet)
{
    std::filesystem::create_directories(folder.file("ui"));
    image("ui/icons.png");
    image("ui/sheet.png");
    writeTextFile("ui/icons.plist", twoFrames());
    // The metadata says only sheet.png, which has to resolve to ui/sheet.png. The empty dictionary
    // for n is enough, as a frame without keys is still created.
    writeTextFile("ui/named.plist",
                  sheetText(2, plistKey("n", plistDict("")), plistKey("textureFileName", plistString("sheet.png"))));

    cache()->addSpriteFramesWithFile("ui/icons.plist");
    cache()->addSpriteFramesWithFile("ui/named.plist");
    ASSERT_NE(cache()->spriteFrameByName("a"), nullptr);
    ASSERT_NE(cache()->spriteFrameByName("n"), nullptr);
    EXPECT_EQ(cache()->spriteFrameByName("a")->getTexture(), cachedTexture("ui/icons.png"));
    EXPECT_EQ(cache()->spriteFrameByName("n")->getTexture(), cachedTexture("ui/sheet.png"));

    // Given a texture file or a texture instead.
    writeTextFile("other.plist", sheetText(2, plistKey("o", plistDict(""))));
    // There is no other.png and no name in the metadata, so the argument is the only way this
    // sheet can find its texture.
    cache()->addSpriteFramesWithFile("other.plist", "ui/sheet.png");
    EXPECT_EQ(cache()->spriteFrameByName("o")->getTexture(), cachedTexture("ui/sheet.png"));
}

TEST_F(KTSpriteFrameCacheTest, ASheetWithoutItsTextureAddsNothingUntilTheTextureExists)
{
    writeTextFile("late.plist", twoFrames());
    cache()->addSpriteFramesWithFile("late.plist");
    // The first call looks for late.png by the sheet's name and this one asks for it outright.
    // Neither may mark the sheet as loaded, or the call after the image is written would be
    // skipped.
    cache()->addSpriteFramesWithFile("late.plist", "late.png");
    EXPECT_EQ(cache()->spriteFrameByName("a"), nullptr);

    image("late.png");
    cache()->addSpriteFramesWithFile("late.plist");
    EXPECT_NE(cache()->spriteFrameByName("a"), nullptr);
}

TEST_F(KTSpriteFrameCacheTest, UnreadableSheetsAndEscapingTextureNamesAreRefused)
{
    std::filesystem::create_directories(folder.file("ui"));
    image("secret.png");
    // From the ui folder this name leads to secret.png, which does exist. The refusal is therefore
    // due to the path leaving the sheet's folder, not to a missing image.
    writeTextFile("ui/escape.plist", twoFrames(plistKey("textureFileName", plistString("../secret.png"))));
    cache()->addSpriteFramesWithFile("ui/escape.plist");
    EXPECT_EQ(cache()->spriteFrameByName("a"), nullptr);
    // Checks the texture cache as well as the frames: the image must not even have been loaded.
    EXPECT_EQ(cachedTexture("secret.png"), nullptr);

    // The document breaks off after a key, with its elements still open, so it cannot be parsed as
    // a sheet.
    writeTextFile("broken.plist", "<plist><dict><key>frames</key>");
    for (const char* sheet : {"broken.plist", "absent.plist"}) {
        cache()->addSpriteFramesWithFile(sheet);
        // With a texture at hand, the unreadable sheet is the only thing left to fail. Removal by
        // such a file must also pass without effect.
        cache()->addSpriteFramesWithFile(sheet, texture(makePixels(2, 2, gradient)));
        cache()->removeSpriteFramesFromFile(sheet);
    }
    cache()->addSpriteFramesWithFile(nullptr);
    // The cast picks the texture overload. A bare nullptr would fit the file name overload equally
    // well and not compile.
    cache()->addSpriteFramesWithFile("ui/escape.plist", static_cast<KTTexture2D*>(nullptr));
    EXPECT_EQ(cache()->spriteFrameByName("a"), nullptr);
}

TEST_F(KTSpriteFrameCacheTest, ASheetIsReadOnceUntilAFrameIsRemoved)
{
    image("once.png");
    writeTextFile("once.plist", twoFrames());
    cache()->addSpriteFramesWithFile("once.plist");
    // Borrowed from the cache without a retain. It is compared by address below, which works
    // because this frame stays cached throughout.
    KTSpriteFrame* a = cache()->spriteFrameByName("a");
    ASSERT_NE(a, nullptr);

    // The file changes: a second load does not read it.
    writeTextFile("once.plist", sheetText(2, plistKey("a", plistDict("")) + plistKey("b", plistDict("")) +
                                                 plistKey("c", plistDict(""))));
    cache()->addSpriteFramesWithFile("once.plist");
    // Only the rewritten file has c, so its absence shows that the second call did not read the
    // file.
    EXPECT_EQ(cache()->spriteFrameByName("c"), nullptr);

    // Removing any frame forgets every loaded sheet: the next load reads the
    // file again and keeps the frames already there.
    cache()->removeSpriteFrameByName("b");
    EXPECT_EQ(cache()->spriteFrameByName("b"), nullptr);
    cache()->addSpriteFramesWithFile("once.plist");
    // The same address means the first frame was kept, although the new file describes a with no
    // rectangle. Only b and c are filled in.
    EXPECT_EQ(cache()->spriteFrameByName("a"), a);
    EXPECT_NE(cache()->spriteFrameByName("b"), nullptr);
    EXPECT_NE(cache()->spriteFrameByName("c"), nullptr);
}

TEST_F(KTSpriteFrameCacheTest, AliasesNameTheSameFrame)
{
    KTTexture2D* tex = texture(makePixels(8, 8, gradient));
    // The frame has nothing but its aliases, so its rectangle is zero. The test is about names and
    // not geometry.
    writeTextFile("aliases.plist",
                  sheetText(3, plistKey("hero", plistDict(plistKey("aliases", plistArray(plistString("x") +
                                                                                          plistString("y")))))));
    cache()->addSpriteFramesWithFile("aliases.plist", tex);
    KTSpriteFrame* hero = cache()->spriteFrameByName("hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(cache()->spriteFrameByName("x"), hero);
    EXPECT_EQ(cache()->spriteFrameByName("y"), hero);

    // Removing by an alias takes out the frame itself, so its real name and the other alias must
    // stop working too.
    cache()->removeSpriteFrameByName("x");
    EXPECT_EQ(cache()->spriteFrameByName("hero"), nullptr);
    EXPECT_EQ(cache()->spriteFrameByName("x"), nullptr);
    EXPECT_EQ(cache()->spriteFrameByName("y"), nullptr);
}

TEST_F(KTSpriteFrameCacheTest, AnExistingFrameIsNeverReplacedByASheet)
{
    KTTexture2D* tex = texture(makePixels(8, 8, gradient));
    // A 1 x 1 rectangle, unlike the 4 x 4 one the sheet gives to the same name.
    KTSpriteFrame* mine = KTSpriteFrame::createWithTexture(tex, KTRect(0, 0, 1, 1));
    cache()->addSpriteFrame(mine, "a");
    image("sheet.png");
    writeTextFile("sheet.plist", twoFrames());
    cache()->addSpriteFramesWithFile("sheet.plist");
    EXPECT_EQ(cache()->spriteFrameByName("a"), mine);
    // Shows that the sheet really was processed, so a was kept by choice and not because the load
    // failed.
    EXPECT_NE(cache()->spriteFrameByName("b"), nullptr);

    // A frame added by hand does replace.
    KTSpriteFrame* other = KTSpriteFrame::createWithTexture(tex, KTRect(0, 0, 2, 2));
    cache()->addSpriteFrame(other, "a");
    EXPECT_EQ(cache()->spriteFrameByName("a"), other);
}

// Each sheet has its own image and its own names, so every removal can be checked both for what
// goes and for what stays.
TEST_F(KTSpriteFrameCacheTest, RemovalBySheetTextureAndUse)
{
    image("one.png");
    image("two.png");
    writeTextFile("one.plist", twoFrames());
    writeTextFile("two.plist", sheetText(2, plistKey("c", plistDict("")) + plistKey("d", plistDict(""))));
    cache()->addSpriteFramesWithFile("one.plist");
    cache()->addSpriteFramesWithFile("two.plist");

    cache()->removeSpriteFramesFromFile("one.plist");
    EXPECT_EQ(cache()->spriteFrameByName("a"), nullptr);
    EXPECT_NE(cache()->spriteFrameByName("c"), nullptr);
    cache()->addSpriteFramesWithFile("one.plist");
    EXPECT_NE(cache()->spriteFrameByName("a"), nullptr) << "removal by file marks the sheet not loaded";

    // Selects frames by the texture they use: c goes with two.png, while a stays because it uses
    // one.png.
    cache()->removeSpriteFramesFromTexture(cachedTexture("two.png"));
    EXPECT_EQ(cache()->spriteFrameByName("c"), nullptr);
    EXPECT_NE(cache()->spriteFrameByName("a"), nullptr);

    // A frame someone else holds (an animation, say) survives the removal
    // of unused frames.
    KTSpriteFrame* held = cache()->spriteFrameByName("a");
    // Must come before the removal. The extra reference is what sets a apart from b, which only
    // the cache holds and which is dropped as unused.
    held->retain();
    cache()->removeUnusedSpriteFrames();
    EXPECT_EQ(cache()->spriteFrameByName("a"), held);
    EXPECT_EQ(cache()->spriteFrameByName("b"), nullptr);
    // Gives back the test's reference. The frame lives on through the cache's own until the next
    // call empties it.
    held->release();

    cache()->removeSpriteFrames();
    EXPECT_EQ(cache()->spriteFrameByName("a"), nullptr);
}

// The sheet formats end to end: a sprite made by frame name from a sheet with
// a rotated, trimmed frame shows the upright image where the offset puts it.
TEST_F(KTSpriteFrameCacheTest, ASpriteFromARotatedSheetFrameShowsTheUprightImage)
{
    // Width and height differ, so a swap of the two during rotation changes the picture.
    constexpr int kImageW = 10, kImageH = 6;
    const Pixels upright = makePixels(kImageW, kImageH, gradient);
    // Turned clockwise into the sheet at (2, 3): 6 wide, 10 high.
    writePngFile("rot.png", makePixels(16, 16, [&](int x, int y) -> RGBA {
                     // Maps a sheet texel back to the upright image: column is y - 3 and row is 7
                     // - x. Sheet (7, 3) reads upright (0, 0), and sheet (2, 12) reads upright (9,
                     // 5).
                     const int column = y - 3, row = 2 + kImageH - 1 - x;
                     // Texels outside the turned block become magenta, so sampling the wrong area
                     // is visible in the result.
                     if (column < 0 || column >= kImageW || row < 0 || row >= kImageH)
                         return {255, 0, 255, 255};
                     return pixelOf(upright, column, row);
                 }));
    // The size is that of the upright image, 10 by 6, although the block in the sheet is 6 wide
    // and 10 high.
    const std::string frame2 = plistDict(plistKey("frame", plistString("{{2,3},{10,6}}")) +
                                         plistKey("rotated", plistBool(true)) + plistKey("offset", plistString("{1,0}")) +
                                         plistKey("sourceSize", plistString("{14,8}")));
    // The same frame written with format 3 keys, so both sheets must lead to the same picture.
    const std::string frame3 =
        plistDict(plistKey("textureRect", plistString("{{2,3},{10,6}}")) + plistKey("spriteSize", plistString("{10,6}")) +
                  plistKey("textureRotated", plistBool(true)) + plistKey("spriteOffset", plistString("{1,0}")) +
                  plistKey("spriteSourceSize", plistString("{14,8}")));
    writeTextFile("rot2.plist", sheetText(2, plistKey("r2", frame2)));
    writeTextFile("rot3.plist", sheetText(3, plistKey("r3", frame3), plistKey("textureFileName", plistString("rot.png"))));
    // No rot2.png exists, so this sheet needs the texture name as an argument. The other one finds
    // rot.png through its metadata.
    cache()->addSpriteFramesWithFile("rot2.plist", "rot.png");
    cache()->addSpriteFramesWithFile("rot3.plist");

    for (const char* name : {"r2", "r3"}) {
        SCOPED_TRACE(name);
        KTSprite* sprite = KTSprite::createWithSpriteFrameName(name);
        ASSERT_NE(sprite, nullptr);
        // With the anchor at zero, the position is the corner of the untrimmed 14 x 8 box. The
        // image then starts at 20 + 3 = 23 across and 20 + 1 = 21 up or down the picture's own
        // axis.
        sprite->setAnchorPoint(KTPointZero);
        sprite->setPosition(KTPoint(20, 20));
        KTNode* root = KTNode::create();
        root->addChild(sprite);
        // Offset position: 1 + (14 - 10) / 2 = 3, 0 + (8 - 6) / 2 = 1.
        // PNG texels are premultiplied; they are opaque here.
        EXPECT_TRUE(imagesNear(render(root), painted(23, 21, kImageW, kImageH,
                                                     [&](int i, int j) { return pixelOf(upright, i, j); }),
                               1, name));
    }
}

} // namespace
} // namespace kite
