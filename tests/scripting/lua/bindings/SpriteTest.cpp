// Sprites, sprite frames, the sprite-frame cache and batch nodes from
// scripts: factories, frames in points and pixels, sheets loaded once, the
// batch's atlas bookkeeping, and sprites a script builds drawn to pixels.

#include "TextureBindingTest.h"

#include "kite/core/gl/KTTextureAtlas.h"
#include "kite/core/gl/kmGL.h"
#include "kite/core/gl/kmMat4.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/sprite_nodes/KTSpriteBatchNode.h"

namespace kite::test {

// Each test starts with the 8 by 4 image s.png already in the texture cache as tex, and with the
// frame cache as frames. Most checks go through Lua; objectOf() reaches the engine object where
// the bindings expose too little.
class SpriteTest : public TextureBindingTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, since the Lua state and the image helper used below come from
        // it.
        TextureBindingTest::SetUp();
        // A fatal assertion leaves only the function it is in, so without this check the setup
        // would carry on with a half-built fixture.
        if (HasFatalFailure())
            return;
        // The expected rectangles rest on this size: a sprite of the whole image reports 0,0,8,4.
        png("s.png", 8, 4);
        // "x,y,w,h" of a rectangle.
        run("function rect(r) return r:getMinX() .. ',' .. r:getMinY() .. ',' .. r.size.width .. ',' .. r.size.height end\n"
            "cache = KTTextureCache:sharedTextureCache() tex = cache:addImage('s.png')\n"
            "frames = KTSpriteFrameCache:sharedSpriteFrameCache()");
    }

    /// The engine object behind a Lua global.
    template <typename T> T* objectOf(const char* global)
    {
        // The userdata is a small block that holds a pointer to the object, hence the double step.
        // The pointer is read back as KTObject and then cast down to T without a check, so the
        // global must hold a live object of that type; a nil global would end in a null
        // dereference.
        lua_getglobal(L, global);
        auto* object = static_cast<T*>(static_cast<KTObject*>(*static_cast<void**>(lua_touserdata(L, -1))));
        // Clears the Lua stack. The pointer stays usable because it points at the engine's object,
        // but the caller gets no ownership.
        lua_settop(L, 0);
        return object;
    }

    // The rows run in order on shared globals, and many of them read what an earlier row set, so
    // they cannot be reordered freely.
    void expectAll(const std::vector<Expectation>& cases)
    {
        for (const Expectation& c : cases)
            EXPECT_EQ(c.expected, eval(c.expression)) << c.expression;
    }
};

TEST_F(SpriteTest, SpritesComeFromFilesTexturesAndFrames)
{
    // Registers the frame that the rows look up by the name 'f'.
    run("frames:addSpriteFrame(KTSpriteFrame:create('s.png', KTRect(2, 0, 2, 2)), 'f')");
    // A missing file, a nil frame and an unknown frame name give nil, while a sprite made without
    // a texture falls back to the cached white image. The index 4294967295 is -1 as an unsigned
    // 32-bit number and marks a sprite that is in no atlas.
    expectAll({
        {"tolua.type(KTSprite:create())", "KTSprite"},
        // A sprite reached through a node-typed getter still comes back as a sprite.
        {"local n = KTNode:create() n:addChild(KTSprite:create(), 0, 3); tolua.type(n:getChildByTag(3))",
         "KTSprite"},
        {"KTSprite:create():getTexture() == cache:textureForKey('kt_2x2_white_image')", "true"},
        {"KTSprite:create('missing.png')", "nil"},
        {"rect(KTSprite:create('s.png'):getTextureRect())", "0,0,8,4"},
        {"rect(KTSprite:create('s.png', KTRect(2, 1, 4, 3)):getTextureRect())", "2,1,4,3"},
        {"KTSprite:create('s.png'):getTexture() == tex", "true"},
        {"KTSprite:createWithTexture(tex):getContentSize().width", "8"},
        {"rect(KTSprite:createWithTexture(tex, KTRect(1, 1, 2, 2)):getTextureRect())", "1,1,2,2"},
        {"rect(KTSprite:createWithSpriteFrame(frames:spriteFrameByName('f')):getTextureRect())", "2,0,2,2"},
        {"KTSprite:createWithSpriteFrame(nil)", "nil"},
        {"rect(KTSprite:createWithSpriteFrameName('f'):getTextureRect())", "2,0,2,2"},
        {"KTSprite:createWithSpriteFrameName('none')", "nil"},
        // Every node function reaches a sprite.
        {"local s = KTSprite:create('s.png'); s:setPosition(3, 4); s:getPositionX()", "3"},
        {"KTSprite:create('s.png'):getAtlasIndex()", "4294967295"},
    });
}

TEST_F(SpriteTest, SpritesShowRectsFramesAndFlips)
{
    run("s = KTSprite:create('s.png') f = KTSpriteFrame:create('s.png', KTRect(4, 0, 4, 4))");
    // The rows change one sprite step by step. The long setTextureRect takes the content size from
    // its last argument, 6, and centres the 2 wide rectangle in it, so the offset is (6 - 2) / 2 =
    // 2. The short form clears the rotation and uses the rectangle's own size, 3. A nil display
    // frame leaves the sprite as it was, which is why 4,0,4,4 is still there afterwards.
    expectAll({
        {"s:setTexture(nil); s:getTexture() == cache:textureForKey('kt_2x2_white_image')", "true"},
        {"s:setTexture(tex); s:getTexture() == tex", "true"},
        {"local b = ktBlendFunc(); b.src = GL_ONE; b.dst = GL_ZERO; s:setBlendFunc(b); s:getBlendFunc().dst", "0"},
        {"s:setTextureRect(KTRect(0, 0, 2, 4), true, KTSize(6, 6)); s:isTextureRectRotated()", "true"},
        {"s:getContentSize().width .. ' ' .. rect(s:getTextureRect())", "6 0,0,2,4"},
        {"s:getOffsetPosition().x", "2"},
        {"s:setTextureRect(KTRect(1, 1, 3, 3)); tostring(s:isTextureRectRotated()) .. ' ' .. s:getContentSize().width", "false 3"},
        {"s:setVertexRect(KTRect(0, 0, 5, 5)); rect(s:getTextureRect())", "0,0,5,5"},
        {"s:setDisplayFrame(f); s:isFrameDisplayed(f)", "true"},
        {"rect(s:getTextureRect())", "4,0,4,4"},
        {"s:isFrameDisplayed(KTSpriteFrame:create('s.png', KTRect(0, 0, 4, 4)))", "false"},
        {"s:isFrameDisplayed(nil)", "false"},
        {"s:setDisplayFrame(nil); rect(s:getTextureRect())", "4,0,4,4"},
        // A new frame each time, made from what the sprite shows.
        {"local a, b = s:displayFrame(), s:displayFrame(); a ~= b and a:getRect():equals(b:getRect())", "true"},
        {"local d = s:getDisplayFrame(); tolua.type(d) .. ' ' .. rect(d:getRect())", "KTSpriteFrame 4,0,4,4"},
        {"s:setDirty(true); s:isDirty()", "true"},
        {"s:setFlipX(true); tostring(s:isFlipX()) .. ' ' .. tostring(s:isFlipY())", "true false"},
        {"s:setFlipY(true); s:isFlipY()", "true"},
    });
}

TEST_F(SpriteTest, FramesKeepPointsAndPixelsInStep)
{
    // Set before the frames are made: from here on one point is two pixels.
    KTDirector::sharedDirector()->setContentScaleFactor(2);
    // The short form takes points and the long form takes pixels. The same 10 by 10 rectangle
    // therefore becomes 20 pixels wide in the first frame and 5 points wide in the second.
    run("short = KTSpriteFrame:create('s.png', KTRect(0, 0, 10, 10))\n"
        "long = KTSpriteFrame:create('s.png', KTRect(0, 0, 10, 10), true, KTPoint(2, 4), KTSize(12, 14))");
    // Setting the rectangle or the offset converts the other unit too: 3 points give 6 pixels, and
    // 10 pixels give 5 points. The original size does not follow: after setOriginalSize(1, 1) the
    // pixel width is still 12, and after setOriginalSizeInPixels(8, 8) the point width is still 1.
    // Code that changes it has to set both.
    expectAll({
        {"rect(short:getRectInPixels())", "0,0,20,20"},
        {"short:getOriginalSizeInPixels().width .. ' ' .. tostring(short:isRotated())", "20 false"},
        {"rect(long:getRect()) .. ' ' .. tostring(long:isRotated())", "0,0,5,5 true"},
        {"long:getOffset().y .. ' ' .. long:getOffsetInPixels().y", "2 4"},
        {"long:getOriginalSize().width .. ' ' .. long:getOriginalSizeInPixels().width", "6 12"},
        {"long:setOriginalSize(KTSize(1, 1)); long:getOriginalSizeInPixels().width", "12"},
        {"long:setOriginalSizeInPixels(KTSize(8, 8)); long:getOriginalSize().width", "1"},
        {"long:setRect(KTRect(1, 1, 3, 3)); rect(long:getRectInPixels())", "2,2,6,6"},
        {"long:setRectInPixels(KTRect(4, 4, 8, 8)); rect(long:getRect())", "2,2,4,4"},
        {"long:setOffset(KTPoint(3, 3)); long:getOffsetInPixels().x", "6"},
        {"long:setOffsetInPixels(KTPoint(10, 10)); long:getOffset().x", "5"},
        {"long:setRotated(false); long:isRotated()", "false"},
        // A frame made from a file name loads it through the cache.
        {"short:getTexture() == tex", "true"},
        {"KTSpriteFrame:create('missing.png', KTRect(0, 0, 1, 1)):getTexture()", "nil"},
        {"local f = KTSpriteFrame:createWithTexture(tex, KTRect(0, 0, 2, 2)); f:getTexture() == tex and rect(f:getRectInPixels())", "0,0,4,4"},
        {"rect(KTSpriteFrame:createWithTexture(tex, KTRect(0, 0, 2, 2), false, KTPoint(0, 0), KTSize(2, 2)):getRect())", "0,0,1,1"},
        {"local f = KTSpriteFrame:createWithTexture(nil, KTRect(0, 0, 2, 2)); f:setTexture(tex); f:getTexture() == tex", "true"},
    });
}

TEST_F(SpriteTest, TheFrameCacheLoadsEachSheetOnce)
{
    // The helper lays the frames side by side, 2 by 2 each, so 'a' starts at x = 0 and 'b' at x =
    // 2.
    sheet("sheet.plist", "s.png", {"a", "b"});
    run("frames:addSpriteFramesWithFile('sheet.plist')");
    EXPECT_EQ("0,0,2,2 2,0,2,2", eval("rect(frames:spriteFrameByName('a'):getRect()) .. ' ' .. "
                                      "rect(frames:spriteFrameByName('b'):getRect())"));
    // The sheet names s.png, which is already cached, so its frames share that texture and no
    // second copy is loaded.
    EXPECT_EQ("true", eval("frames:spriteFrameByName('a'):getTexture() == tex"));
    // The same sheet name adds nothing the second time, even when the file changed.
    sheet("sheet.plist", "s.png", {"a", "b", "c"});
    // The file on disk now lists 'c' as well, but the cache goes by the sheet's name and does not
    // read it in again.
    run("frames:addSpriteFramesWithFile('sheet.plist')");
    EXPECT_EQ("nil", eval("frames:spriteFrameByName('c')"));
    // Removing a sheet's frames also forgets that it was loaded, so the next add reads the changed
    // file and 'c' appears. The lookup of 'a' is stored in between, because the second add brings
    // 'a' back.
    run("frames:removeSpriteFramesFromFile('sheet.plist') gone = frames:spriteFrameByName('a')\n"
        "frames:addSpriteFramesWithFile('sheet.plist')");
    EXPECT_EQ("nil true", eval("tostring(gone) .. ' ' .. tostring(frames:spriteFrameByName('c') ~= nil)"));

    // A texture named by the script, by file or as a texture.
    png("other.png");
    // The test writes no unused.png, so the frames of these sheets can get their texture only from
    // the second argument.
    sheet("named.plist", "unused.png", {"n"});
    sheet("given.plist", "unused.png", {"g"});
    sheet("broken.plist", "unused.png", {"x"});
    // The second argument may be a file name or a texture. The broken sheet is tried with a
    // missing file and with nil, and neither may leave its frame 'x' behind.
    run("frames:addSpriteFramesWithFile('named.plist', 'other.png')\n"
        "frames:addSpriteFramesWithFile('given.plist', tex)\n"
        "frames:addSpriteFramesWithFile('broken.plist', 'missing.png')\n"
        "frames:addSpriteFramesWithFile('broken.plist', nil)");
    // Removal by texture takes 'n', which uses other.png, and must leave 'g', which uses tex. The
    // row for 'n' has to come after the one that reads its texture.
    expectAll({
        {"frames:spriteFrameByName('n'):getTexture() == cache:textureForKey('other.png')", "true"},
        {"frames:spriteFrameByName('g'):getTexture() == tex", "true"},
        {"frames:spriteFrameByName('x')", "nil"},
        {"frames:addSpriteFrame(KTSpriteFrame:createWithTexture(tex, KTRect(0, 0, 1, 1)), 'own'); "
         "frames:removeSpriteFrameByName('own'); frames:spriteFrameByName('own')", "nil"},
        {"frames:removeSpriteFramesFromTexture(cache:textureForKey('other.png')); frames:spriteFrameByName('n')", "nil"},
        {"frames:spriteFrameByName('g') ~= nil", "true"},
    });

    // Frames that only the cache holds go; one a script retains stays.
    run("kept = frames:spriteFrameByName('g') kept:retain() frames:removeUnusedSpriteFrames()");
    // The script's retain is what saves 'g', and the lookup returns that same object, not a copy.
    EXPECT_EQ("nil true", eval("tostring(frames:spriteFrameByName('a')) .. ' ' .. tostring(frames:spriteFrameByName('g') == kept)"));
    // The release balances the earlier retain. It comes after the cache has let go of the frame,
    // so kept must not be used from here on.
    run("frames:removeSpriteFrames() kept:release()");
    EXPECT_EQ("nil", eval("frames:spriteFrameByName('g')"));
    run("frames:addSpriteFrame(KTSpriteFrame:createWithTexture(tex, KTRect(0, 0, 1, 1)), 'own')\n"
        "KTSpriteFrameCache:purgeSharedSpriteFrameCache()");
    // After the purge, frames still refers to the old cache, so it is compared but not called. The
    // new cache starts empty, without 'own'.
    EXPECT_EQ("true nil", eval("tostring(KTSpriteFrameCache:sharedSpriteFrameCache() ~= frames) .. ' ' .. "
                               "tostring(KTSpriteFrameCache:sharedSpriteFrameCache():spriteFrameByName('own'))"));
}

TEST_F(SpriteTest, BatchNodesKeepTheirSpritesInAtlasOrder)
{
    // Two batches name no capacity, one asks for 5 and one for 0.
    run("batch = KTSpriteBatchNode:create('s.png') small = KTSpriteBatchNode:create('s.png', 5)\n"
        "zero = KTSpriteBatchNode:createWithTexture(tex, 0) plain = KTSpriteBatchNode:createWithTexture(tex)");
    // The capacity is read from the atlas in C++. A batch created without one gets 29, and so does
    // the batch that asked for 0; the 5 is taken as given.
    EXPECT_EQ(objectOf<KTSpriteBatchNode>("batch")->getTextureAtlas()->getCapacity(), 29u);
    EXPECT_EQ(objectOf<KTSpriteBatchNode>("small")->getTextureAtlas()->getCapacity(), 5u);
    EXPECT_EQ(objectOf<KTSpriteBatchNode>("zero")->getTextureAtlas()->getCapacity(), 29u);
    EXPECT_EQ(objectOf<KTSpriteBatchNode>("plain")->getTextureAtlas()->getCapacity(), 29u);

    // The child joins a before a joins the batch, so adding a has to bring its whole subtree into
    // the atlas. The order becomes a, child, b, c, with the indices 0 to 3.
    run("a = KTSprite:createWithTexture(tex) b = KTSprite:createWithTexture(tex) c = KTSprite:createWithTexture(tex)\n"
        "child = KTSprite:createWithTexture(tex) a:addChild(child)\n"
        "batch:addChild(a) batch:addChild(b) batch:addChild(c)");
    // Rows depend on each other. For a, which sits at 0, both the highest and the lowest call
    // answer 1, the index of its child. Rebuilding b from 7 returns the next free index, 8; the
    // following row puts b back at 2 before the order is used again. Removing the child at 0 takes
    // a out and resets its index, leaving b and c. Inserting d at atlas index 0 does not add it to
    // the children, so the count stays 2. A nil child, a nil texture and the position 99 are
    // ignored.
    expectAll({
        {"KTSpriteBatchNode:create('missing.png')", "nil"},
        {"KTSpriteBatchNode:createWithTexture(nil)", "nil"},
        {"tolua.type(batch) .. ' ' .. tostring(batch:getTexture() == tex)", "KTSpriteBatchNode true"},
        {"a:getAtlasIndex() .. child:getAtlasIndex() .. b:getAtlasIndex() .. c:getAtlasIndex()", "0123"},
        {"batch:highestAtlasIndexInChild(a) .. ' ' .. batch:lowestAtlasIndexInChild(a)", "1 1"},
        {"batch:atlasIndexForChild(c, 0)", "3"},
        {"batch:rebuildIndexInOrder(b, 7) .. ' ' .. b:getAtlasIndex()", "8 7"},
        {"batch:rebuildIndexInOrder(b, 2)", "3"},
        {"batch:removeSpriteFromAtlas(c); c:getAtlasIndex()", "4294967295"},
        {"batch:appendChild(c); c:getAtlasIndex()", "3"},
        {"batch:removeChildAtIndex(0, true); batch:getChildrenCount() .. ' ' .. a:getAtlasIndex()", "2 4294967295"},
        {"local d = KTSprite:createWithTexture(tex); batch:insertChild(d, 0); d:getAtlasIndex()", "0"},
        {"batch:appendChild(nil); batch:removeChildAtIndex(99, false); batch:getChildrenCount()", "2"},
        {"local b2 = ktBlendFunc(); b2.src = GL_ONE; b2.dst = GL_ONE; batch:setBlendFunc(b2); batch:getBlendFunc().dst", "1"},
        {"batch:setTexture(cache:addImage('s.png')); batch:setTexture(nil); batch:getTexture() == tex", "true"},
    });
}

TEST_F(SpriteTest, ObjectArgumentsAreCheckedAsTheConventionsSay)
{
    run("batch = KTSpriteBatchNode:create('s.png') s = KTSprite:create('s.png')");
    // A nil sprite is refused here, although appendChild(nil) passes in the test above. A batch
    // node is no KTSprite, so insertChild refuses it too. Once setTextureRect gets its rotation
    // flag, the size has to follow. In the create row both type names read the same because the
    // function wants the class table and was given a sprite.
    const Expectation cases[] = {
        {"batch:highestAtlasIndexInChild(nil)", "error in function 'highestAtlasIndexInChild'.\n     argument #2 is 'nil'; 'KTSprite' expected.\n"},
        {"batch:lowestAtlasIndexInChild()", "error in function 'lowestAtlasIndexInChild'.\n     argument #2 is '[no object]'; 'KTSprite' expected.\n"},
        {"batch:insertChild(batch, 0)", "error in function 'insertChild'.\n     argument #2 is 'KTSpriteBatchNode'; 'KTSprite' expected.\n"},
        {"batch:removeChildAtIndex(0)", "error in function 'removeChildAtIndex'.\n     argument #3 is '[no object]'; 'boolean' expected.\n"},
        {"s:setBlendFunc(nil)", "error in function 'setBlendFunc'.\n     argument #2 is 'nil'; 'value' expected.\n"},
        {"s:setTextureRect(KTRect(0, 0, 1, 1), true)", "error in function 'setTextureRect'.\n     argument #4 is '[no object]'; 'KTSize' expected.\n"},
        {"s:create('s.png')", "error in function 'create'.\n     argument #1 is 'KTSprite'; 'KTSprite' expected.\n"},
        {"KTSpriteFrame:create('s.png')", "error in function 'create'.\n     argument #3 is '[no object]'; 'KTRect' expected.\n"},
        {"KTSpriteFrameCache:sharedSpriteFrameCache():addSpriteFramesWithFile()", "error in function 'addSpriteFramesWithFile'.\n     argument #2 is '[no object]'; 'string' expected.\n"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, errorOf(c.expression)) << c.expression;
    // Nothing retains s, so draining the pools frees it while the Lua global remains.
    drainPools();
    // The stale value must be caught as an invalid self, which carries no argument number, and
    // must not reach the freed sprite.
    EXPECT_EQ("invalid 'self' in function 'getTexture'", errorOf("s:getTexture()"));
}

TEST_F(SpriteTest, ScriptsDrawSpritesAndBatchesToPixels)
{
    // The matrices are set by hand because the test visits its nodes directly, without the
    // director.
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLLoadIdentity();
    kmMat4 ortho;
    // Maps one unit to one pixel with the origin at the bottom left, so that positions in the
    // script are also coordinates in the image read back.
    kmMat4OrthographicProjection(&ortho, 0, GLTestContext::kWidth, 0, GLTestContext::kHeight, -1024, 1024);
    kmGLMultMatrix(&ortho);
    // Back to the modelview stack, cleared, because the nodes apply their transforms there while
    // being visited.
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
    // With the anchor at (0, 0) a position is the sprite's bottom left corner. The single sprite
    // covers x 10 to 17 and y 20 to 23. The batch sprites show the right half of the image, 4 by
    // 4, and start at x = 30 and x = 40 with y from 40 to 43.
    run("root = KTNode:create()\n"
        "single = KTSprite:create('s.png') single:setAnchorPoint(KTPoint(0, 0)) single:setPosition(10, 20)\n"
        "root:addChild(single)\n"
        "batch = KTSpriteBatchNode:create('s.png') root:addChild(batch)\n"
        "for i = 0, 1 do\n"
        "  local s = KTSprite:createWithTexture(batch:getTexture(), KTRect(4, 0, 4, 4))\n"
        "  s:setAnchorPoint(KTPoint(0, 0)) s:setPosition(30 + 10 * i, 40) batch:addChild(s)\n"
        "end");
    // Cleared to transparent black, so that a pixel nothing was drawn on reads as four zeros.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    objectOf<KTNode>("root")->visit();
    // Fatal, since pixels read after a GL error would say nothing about the sprites.
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const GLImage image = GLTestContext::shared()->readPixels();
    // Texel (x, y) from the top left is (200, 16x, 16y); rows go up on screen.
    const auto texel = [](int x, int y) {
        return RGBA{200, static_cast<unsigned char>(x * 16), static_cast<unsigned char>(y * 16), 255};
    };
    // The image's top row lands on the sprite's highest row, 20 + 4 - 1 = 23.
    EXPECT_TRUE(pixelNear(image, 10, 23, texel(0, 0)));
    // The opposite corner: x = 10 + 7 and the lowest row show texel (7, 3), which is (200, 112,
    // 48).
    EXPECT_TRUE(pixelNear(image, 17, 20, texel(7, 3)));
    // The first column to the right of the sprite, where its 8 pixels have ended, must be
    // untouched.
    EXPECT_TRUE(pixelNear(image, 18, 20, {0, 0, 0, 0}));
    // The batch sprite's rectangle starts at x = 4, so its top left pixel shows texel (4, 0) and
    // not (0, 0).
    EXPECT_TRUE(pixelNear(image, 30, 43, texel(4, 0)));
    // The second batch sprite ends at x = 40 + 3, which is texel 4 + 3 = 7 of the bottom row.
    EXPECT_TRUE(pixelNear(image, 43, 40, texel(7, 3)));
    // Lies in the gap between the batch sprites, which cover x 30 to 33 and x 40 to 43.
    EXPECT_TRUE(pixelNear(image, 35, 41, {0, 0, 0, 0}));
}

} // namespace kite::test
