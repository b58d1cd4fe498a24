// Textures and the texture cache from scripts: texture parameters, format
// queries, cache keys and ownership, textures made from images, and
// asynchronous loading answered through Lua handlers.

#include "TextureBindingTest.h"

namespace kite::test {

using TextureTest = TextureBindingTest;

// The cases share two globals and run in order. A value below zero is stored as 0 and a fraction
// is cut off, so -1 reads back as 0 and 33071.9 as 33071.
TEST_F(TextureTest, TexParamsAreZeroedUnsignedValues)
{
    // Both ways of making the struct are covered, new() and the call on the class. They are
    // globals because each case is run as a chunk of its own.
    run("p = ktTexParams:new() q = ktTexParams()");
    // In a case with several statements, the part after the last semicolon is the value compared.
    // The delete comes last because p's userdata is null from then on.
    const Expectation cases[] = {
        {"p.minFilter .. p.magFilter .. p.wrapS .. p.wrapT", "0000"},
        {"tolua.type(q)", "ktTexParams"},
        {"q.wrapS = -1; q.wrapS", "0"},
        {"q.wrapT = 33071.9; q.wrapT", "33071"},
        {"p:delete(); tolua.isnull(p)", "true"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, eval(c.expression)) << c.expression;
}

TEST_F(TextureTest, TexturesAnswerTheirSizeAndFormat)
{
    // Width and height differ so that swapped getters would show, and both are powers of two, so
    // the image fills its texture and the largest S and T are 1.
    png("a.png", 4, 2);
    run("t = KTTextureCache:sharedTextureCache():addImage('a.png')");
    // A format number the texture class does not know gives an unsigned -1, hence 4294967295 for
    // both 42 and -1. The case that generates mipmaps must stay after the one that expects none,
    // since all cases use the same texture t.
    const Expectation cases[] = {
        {"tolua.type(t)", "KTTexture2D"},
        {"t:getPixelsWide() .. 'x' .. t:getPixelsHigh()", "4x2"},
        {"t:getContentSize().width .. 'x' .. t:getContentSizeInPixels().height", "4x2"},
        {"t:getPixelFormat() == kKTTexture2DPixelFormat_RGBA8888", "true"},
        {"t:stringForFormat()", "RGBA8888"},
        {"t:bitsPerPixelForFormat()", "32"},
        {"t:bitsPerPixelForFormat(9)", "2"},
        {"t:bitsPerPixelForFormat(kTexture2DPixelFormat_RGB565)", "16"},
        {"t:bitsPerPixelForFormat(42)", "4294967295"},
        {"t:bitsPerPixelForFormat(-1)", "4294967295"},
        {"t:getName() > 0", "true"},
        {"t:getMaxS() .. ' ' .. t:getMaxT()", "1 1"},
        {"tolua.type(t:getShaderProgram())", "KTGLProgram"},
        {"t:hasPremultipliedAlpha()", "true"},
        {"t:hasMipmaps()", "false"},
        {"t:generateMipmap(); t:hasMipmaps()", "true"},
        {"KTTexture2D:defaultAlphaPixelFormat()", "0"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, eval(c.expression)) << c.expression;

    // The process-wide format applies to the next textures made.
    png("b.png");
    // A second file is needed here, because adding a.png again would return the cached texture
    // made under the old format. The fixture's TearDown sets the format back to RGBA8888 for later
    // tests.
    run("KTTexture2D:setDefaultAlphaPixelFormat(kKTTexture2DPixelFormat_RGB565)");
    EXPECT_EQ("2", eval("KTTexture2D:defaultAlphaPixelFormat()"));
    EXPECT_EQ("RGB565 16", eval("local b = KTTextureCache:sharedTextureCache():addImage('b.png'); "
                                "b:stringForFormat() .. ' ' .. b:bitsPerPixelForFormat()"));
}

TEST_F(TextureTest, TexParametersReachTheGLTexture)
{
    // The default size of 4 x 4 matters: OpenGL ES 2.0 without extensions treats a texture that
    // repeats as complete only when its sides are powers of two.
    png("a.png");
    // The GL constants are spliced into the script as numbers. The texture's GL name stays in a
    // Lua global so that the lambda below can fetch it.
    run("t = KTTextureCache:sharedTextureCache():addImage('a.png') name = t:getName()\n"
        "p = ktTexParams() p.minFilter = " + std::to_string(GL_NEAREST) + " p.magFilter = " +
        std::to_string(GL_NEAREST) + "\np.wrapS = " + std::to_string(GL_REPEAT) + " p.wrapT = " +
        std::to_string(GL_MIRRORED_REPEAT) + " t:setTexParameters(p)");
    // Asks GL itself instead of the binding. glGetTexParameteriv reads whichever texture is bound,
    // so the texture is bound again on each call and does not depend on what the script bound
    // last.
    const auto parameter = [this](GLenum pname) {
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(std::stoul(eval("name"))));
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, pname, &value);
        return value;
    };
    EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), GL_MIRRORED_REPEAT);
    run("t:setAntiAliasTexParameters()");
    EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    run("t:setAliasTexParameters()");
    EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    // nil parameters are ignored, never read.
    run("t:setTexParameters(nil)");
    EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    // Another struct type is refused by name, while nil passes the check and does nothing.
    // Argument numbers count self as #1, so the struct is #2.
    EXPECT_EQ("error in function 'setTexParameters'.\n     argument #2 is 'ktBlendFunc'; 'ktTexParams' expected.\n",
              errorOf("t:setTexParameters(ktBlendFunc())"));
}

TEST_F(TextureTest, TheCacheKeysTexturesByFullPath)
{
    png("a.png");
    // The snapshot is retained because it has to outlive the cache entries that the cases below
    // remove; the matching release follows them.
    run("cache = KTTextureCache:sharedTextureCache() t = cache:addImage('a.png')\n"
        "full = KTFileUtils:sharedFileUtils():fullPathForFilename('a.png')\n"
        "snapshot = cache:snapshotTextures() snapshot:retain()");
    // Order matters, since each case starts from the cache the previous one left. After
    // removeAllTextures the key is gone but the snapshot still holds the texture, so t can still
    // be asked for its width. The file is then added again so that removal by key and removal by
    // object each have an entry to remove.
    const Expectation cases[] = {
        {"cache == KTTextureCache:sharedTextureCache()", "true"},
        {"cache:addImage(full) == t and cache:textureForKey('a.png') == t", "true"},
        {"cache:addImage('missing.png')", "nil"},
        {"cache:textureForKey('missing.png')", "nil"},
        {"cache:addETCImage('a.pkm')", "nil"},
        {"cache:addPVRImage('missing.pvr')", "nil"},
        // A snapshot keeps what it listed.
        {"cache:removeAllTextures(); cache:textureForKey('a.png')", "nil"},
        {"snapshot:count() .. ' ' .. tostring(snapshot:objectForKey(full) == t)", "1 true"},
        {"t:getPixelsWide()", "4"},
        {"cache:addImage('a.png') ~= nil", "true"},
        {"cache:removeTextureForKey('a.png'); cache:textureForKey('a.png')", "nil"},
        {"local again = cache:addImage('a.png'); cache:removeTexture(again); cache:textureForKey('a.png')", "nil"},
        {"cache:removeTexture(nil); cache:removeTextureForKey(nil); cache:textureForKey(nil)", "nil"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, eval(c.expression)) << c.expression;
    // With the snapshot gone, a.png is added once more so that the dump and the reload have a
    // texture to work on.
    run("snapshot:release() cache:addImage('a.png') cache:dumpCachedTextureInfo() KTTextureCache:reloadAllTextures()");

    // Unused textures go; one a script retains stays.
    png("b.png");
    run("kept = cache:addImage('b.png') kept:retain()");
    // References still waiting in the autorelease pools could make a.png look used, so the pools
    // are emptied before unused textures are removed.
    drainPools();
    run("cache:removeUnusedTextures()");
    EXPECT_EQ("nil true", eval("tostring(cache:textureForKey('a.png')) .. ' ' .. tostring(cache:textureForKey('b.png') == kept)"));
    // The script gives back its own reference before the purge. Afterwards the old cache userdata
    // serves only for the comparison with the new shared cache, which must have no entry for
    // b.png.
    run("kept:release() KTTextureCache:purgeSharedTextureCache()");
    EXPECT_EQ("true nil", eval("tostring(KTTextureCache:sharedTextureCache() ~= cache) .. ' ' .. "
                               "tostring(KTTextureCache:sharedTextureCache():textureForKey('b.png'))"));
}

TEST_F(TextureTest, ImagesBecomeTexturesUnderAKeyOrOwnedByTheScript)
{
    png("a.png", 2, 2);
    // One image goes in three times: a key gives a shared entry, while each nil key gives a
    // separate texture that the cache cannot look up.
    run("cache = KTTextureCache:sharedTextureCache()\n"
        "image = KTImage() image:initWithImageFile(KTFileUtils:sharedFileUtils():fullPathForFilename('a.png'))\n"
        "keyed = cache:addUIImage(image, 'ui') owned1 = cache:addUIImage(image, nil) owned2 = cache:addUIImage(image, nil)");
    // The expected "11" is two retain counts of 1 side by side: the script holds the one reference
    // to each unkeyed texture.
    const Expectation cases[] = {
        {"cache:addUIImage(image, 'ui') == keyed and cache:textureForKey('ui') == keyed", "true"},
        {"keyed:getPixelsWide()", "2"},
        {"owned1 ~= owned2 and owned1 ~= keyed", "true"},
        {"owned1:retainCount() .. owned2:retainCount()", "11"},
        {"cache:addUIImage(nil, 'other')", "nil"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, eval(c.expression)) << c.expression;
    // Unkeyed textures outlive the frame until the script releases them.
    drainPools();
    EXPECT_EQ("false false", eval("tostring(tolua.isnull(owned1)) .. ' ' .. tostring(tolua.isnull(owned2))"));
    // With a count of 1, a single release destroys each texture, and its userdata turns null
    // instead of pointing at freed memory.
    run("owned1:release() owned2:release()");
    EXPECT_EQ("true", eval("tolua.isnull(owned1) and tolua.isnull(owned2)"));
}

TEST_F(TextureTest, AsynchronousLoadsCallTheHandler)
{
    png("ready.png");
    png("one.png");
    png("two.png");
    // record also stores the global frame, which the fixture's frame() sets before every scheduler
    // update. atOnce is taken in the same chunk, before any frame can run.
    run("cache = KTTextureCache:sharedTextureCache() ready = cache:addImage('ready.png') calls = {}\n"
        "function record(name, texture) calls[#calls + 1] = {name = name, texture = texture, frame = frame} end\n"
        "cache:addImageAsync('ready.png', record) atOnce = #calls");
    // A cached file answers before addImageAsync returns.
    EXPECT_EQ("1 addImageAsync true", eval("atOnce .. ' ' .. calls[1].name .. ' ' .. tostring(calls[1].texture == ready)"));

    // New files answer from the frames, at most one per frame, in request
    // order (a loader slowed by a busy machine may skip frames between them).
    run("calls = {} cache:addImageAsync('one.png', record) cache:addImageAsync('two.png', record)");
    // No frame has run since the requests, so no handler may have been called, even if the loader
    // thread has already finished.
    EXPECT_EQ("0", eval("#calls"));
    ASSERT_TRUE(framesUntil("#calls == 2"));
    // A strictly greater frame number proves that two answers never share a frame. The handler's
    // first argument is the text 'addImageAsync', not the name of the file.
    const Expectation cases[] = {
        {"calls[2].frame > calls[1].frame", "true"},
        {"calls[1].texture == cache:textureForKey('one.png')", "true"},
        {"calls[2].texture == cache:textureForKey('two.png')", "true"},
        {"tolua.type(calls[2].texture) .. ' ' .. calls[2].name", "KTTexture2D addImageAsync"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, eval(c.expression)) << c.expression;
}

TEST_F(TextureTest, ArgumentsAreCheckedBeforeTheCache)
{
    run("cache = KTTextureCache:sharedTextureCache()");
    // The messages tell nil from a missing argument: nil reports 'value' expected, an omitted one
    // is '[no object]'. The image key may be nil, as in the test above, but must not be left out.
    // Calling an instance method on the class fails on argument #1, the class table itself.
    const Expectation cases[] = {
        {"cache:addImageAsync('a.png', 'f')", "error in function 'addImageAsync'.\n     argument #3 is 'string'; '[not function]' expected.\n"},
        {"cache:addImageAsync('a.png', nil)", "error in function 'addImageAsync'.\n     argument #3 is 'nil'; 'value' expected.\n"},
        {"cache:addImageAsync('a.png')", "error in function 'addImageAsync'.\n     argument #3 is '[no object]'; '[not function]' expected.\n"},
        {"cache:addUIImage(cache, 'k')", "error in function 'addUIImage'.\n     argument #2 is 'KTTextureCache'; 'KTImage' expected.\n"},
        {"cache:addUIImage(nil)", "error in function 'addUIImage'.\n     argument #3 is '[no object]'; 'string' expected.\n"},
        {"KTTexture2D:bitsPerPixelForFormat(1)", "error in function 'bitsPerPixelForFormat'.\n     argument #1 is 'class KTTexture2D'; 'KTTexture2D' expected.\n"},
        {"cache.addImage(nil, 'a.png')", "invalid 'self' in function 'addImage'"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, errorOf(c.expression)) << c.expression;
}

} // namespace kite::test
