// Labels, the text field, atlas and parallax nodes and components from
// scripts: the forms each name accepts, what crosses as values, and the
// script classes' bases.

#include "TextureBindingTest.h"

#include "kite/core/label_nodes/KTBMFontConfiguration.h"

namespace kite::test {

// Evaluates Lua expressions on labels and related nodes and compares the text each one gives.
// SetUp writes a tiny bitmap font and two images before each test, which the scripts then load by
// bare file name, and TearDown clears the font cache before the base class cleans up. The tests
// pass tables of expressions to expectAll and use errorOf where a call must be refused. Most rows
// build their own objects, but those on font definitions share one label and depend on their
// order.
class LabelBindingTest : public TextureBindingTest
{
protected:
    void SetUp() override
    {
        TextureBindingTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function. Without this check
        // the lines below would go on with a fixture that is only partly set up.
        if (HasFatalFailure())
            return;
        // The page is 16 by 8 pixels, and the glyph with id 65 takes its left 8 by 8.
        png("page.png", 16, 8);
        const std::string font = "common lineHeight=8\npage id=0 file=\"page.png\"\n"
                                 "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8\n"
                                 "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=8\n";
        writeFile(folder.file("f.fnt"), Bytes(font.begin(), font.end()));
        // At 40 by 4 pixels the image holds ten cells of 4 by 4, the cell size that the atlas rows
        // pass. The text '12' takes two cells and is therefore 8 wide.
        png("digits.png", 40, 4);
    }

    void TearDown() override
    {
        // Done before the base class tears down, so that no font configuration read from this
        // test's files stays cached for the next test.
        FNTConfigRemoveCache();
        TextureBindingTest::TearDown();
    }

    void expectAll(const std::vector<Expectation>& cases)
    {
        // Rows run in order in one Lua state. In a row with statements, the value compared is the
        // expression after the last semicolon. A mismatch prints the expression and the loop goes
        // on.
        for (const Expectation& c : cases)
            EXPECT_EQ(c.expected, eval(c.expression)) << c.expression;
    }
};

TEST_F(LabelBindingTest, LabelsAcceptTheirForms)
{
    // 'AA AA' would be 5 * 8 = 40 wide on one line, so a width of 20 breaks it at the space into
    // two lines, 2 * 8 = 16 high; 'A A' at width 10 does the same. The two ways to make a
    // KTLabelTTF differ in their default: create gives horizontal alignment 1, while new with
    // initWithString gives 0. With false as second argument, setString leaves getString at the old
    // text.
    expectAll({
        {"tolua.type(KTLabelBMFont:create())", "KTLabelBMFont"},
        {"KTLabelBMFont:create('A', 'f.fnt'):getContentSize().width", "8"},
        {"KTLabelBMFont:create('AA AA', 'f.fnt', 20):getContentSize().height", "16"},
        {"KTLabelBMFont:create('A', 'f.fnt', -1, kKTTextAlignmentRight, KTPoint(1, 0)):getString()", "A"},
        {"KTLabelBMFont:create('A', 'missing.fnt')", "nil"},
        {"local l = KTLabelBMFont:create('A', 'f.fnt') l:setString('AA', false); l:getString()", "A"},
        {"local l = KTLabelBMFont:create('A', 'f.fnt') l:setString(12); l:getString()", "12"},
        {"local l = KTLabelBMFont:new() l:initWithString('AA', 'f.fnt') local w = l:getContentSize().width l:delete(); w",
         "16"},
        {"local l = KTLabelBMFont() l:initWithString('A A', 'f.fnt', 10, 0); l:getContentSize().height", "16"},
        {"local l = KTLabelBMFont:create('A', 'f.fnt') l:setColor(ktc3(1, 2, 3)); tolua.type(l:getColor())",
         "ktColor3B"},
        {"tolua.type(KTLabelAtlas:create('12', 'digits.png', 4, 4, 48))", "KTLabelAtlas"},
        {"KTLabelAtlas:create('12', 'digits.png', 4, 4, 48):getContentSize().width", "8"},
        // The atlas label's script base is KTNode: no atlas-node functions.
        {"KTLabelAtlas:create('1', 'digits.png', 4, 4, 48).getTexture", "nil"},
        {"KTLabelAtlas:create('1', 'digits.png', 4, 4, 48).getPosition ~= nil", "true"},
        {"tolua.type(KTLabelTTF:create('Kite', 'Helvetica', 12))", "KTLabelTTF"},
        {"KTLabelTTF:create('Kite', 'Helvetica', 12):getHorizontalAlignment()", "1"},
        {"local l = KTLabelTTF:new() l:initWithString('Kite', 'Helvetica', 12) local a = l:getHorizontalAlignment() "
         "l:release(); a",
         "0"},
        {"KTLabelTTF:create('K', 'Helvetica', 12, KTSize(40, 20), kKTTextAlignmentRight):getVerticalAlignment()", "0"},
        {"KTLabelTTF:create():getFontName()", "Helvetica"},
    });
}

TEST_F(LabelBindingTest, FontDefinitionsAndUpdateFlags)
{
    // Both names are globals because every row below uses them. The rows compare the label's
    // current texture with first to tell whether a call made a new one.
    run("label = KTLabelTTF:create('Kite', 'Helvetica', 12) first = label:getTexture()");
    // The order matters: the 12/12 row must come before the one that sets the font size to 20.
    // That row also shows that getTextDefinition hands out separate values, since writing 40 into
    // one changes neither the other nor the label.
    expectAll({
        // An explicit nil is false: no new texture.
        {"label:enableShadow(KTSize(1, 1), 1, 0, false) label:disableShadow(nil); label:getTexture() == first", "true"},
        {"label:enableShadow(KTSize(1, 1), 1, 0, false) label:disableShadow(); label:getTexture() == first", "false"},
        {"local a = label:getTextDefinition() local b = label:getTextDefinition() a.m_fontSize = 40; "
         "b.m_fontSize .. '/' .. label:getFontSize()",
         "12/12"},
        {"label:setTextDefinition(nil); label:getFontSize()", "12"},
        {"local d = ktFontDefinition() d.m_fontName = 'Helvetica' d.m_fontSize = 20 label:setTextDefinition(d); "
         "label:getFontSize()",
         "20"},
        {"label:setString(nil); label:getString()", ""},
    });
    // The image offset may not be nil: the five-argument form fails and no other fits.
    EXPECT_EQ("error in function 'create'.\n     argument #6 is 'nil'; 'value' expected.\n",
              errorOf("KTLabelBMFont:create('A', 'f.fnt', -1, 0, nil)"));
}

TEST_F(LabelBindingTest, TextFieldsTakeTheirText)
{
    // The result 2ab is the character count 2 joined to the text ab. Secure entry does not alter
    // what getString returns, and a nil placeholder reads back as an empty string.
    expectAll({
        {"local f = KTTextFieldTTF:textFieldWithPlaceHolder('name', 'Helvetica', 12); f:getPlaceHolder()", "name"},
        {"local f = KTTextFieldTTF:textFieldWithPlaceHolder('n', KTSize(50, 20), 2, 'Helvetica', 12); "
         "f:getHorizontalAlignment()",
         "2"},
        {"local f = KTTextFieldTTF:textFieldWithPlaceHolder('n', 'Helvetica', 12) f:setString('ab'); "
         "f:getCharCount() .. f:getString()",
         "2ab"},
        {"local f = KTTextFieldTTF:textFieldWithPlaceHolder('n', 'Helvetica', 12) f:setSecureTextEntry(true) "
         "f:setString('ab'); f:getString()",
         "ab"},
        {"local f = KTTextFieldTTF:textFieldWithPlaceHolder(nil, 'Helvetica', 12); f:getPlaceHolder()", ""},
        {"KTTextFieldTTF:textFieldWithPlaceHolder('n', 'Helvetica', 12):getColorSpaceHolder().r", "127"},
    });
}

TEST_F(LabelBindingTest, AtlasParallaxAndComponents)
{
    // The parallax child lands at the parent's position times its ratio plus its offset: 100 * 0.5
    // + 0 = 50 and 0 * 1 + 10 = 10. Its z-order of -3 arrives as 0. A node takes one component
    // under the empty name: adding another returns false, and so does removing the same one twice.
    expectAll({
        {"tolua.type(KTAtlasNode:create('digits.png', 4, 4, 3))", "KTAtlasNode"},
        {"KTAtlasNode:create('digits.png', 4, 4, 3):getQuadsToDraw()", "3"},
        {"tolua.type(KTAtlasNode:create('digits.png', 4, 4, 3):getTextureAtlas())", "KTTextureAtlas"},
        {"local a = KTAtlasNode:create('digits.png', 4, 4, 3) a:setColor(a:getColor()); a:getColor().g", "255"},
        {"local p = KTParallaxNode:create() p:setPosition(100, 0) local c = KTNode:create() "
         "p:addChild(c, -3, KTPoint(0.5, 1), KTPoint(0, 10)); c:getPositionX() .. ',' .. c:getPositionY() .. ',' .. "
         "c:getZOrder()",
         "50,10,0"},
        {"local n = KTNode:create() local c = KTComponent:create() n:addComponent(c); "
         "tostring(n:getComponent('') == c) .. tostring(c:getOwner() == n) .. tostring(n:addComponent(KTComponent:create()))",
         "truetruefalse"},
        {"local n = KTNode:create() local c = KTComponent:create() n:addComponent(c); "
         "tostring(n:removeComponent(c)) .. tostring(n:removeComponent(c)) .. tostring(n:getComponent(''))",
         "truefalsenil"},
    });
    // The setColor row above passes because an atlas node's own getColor gives a plain ktColor3B.
    // A KTNode hands out a const one, which this binding refuses.
    EXPECT_EQ("error in function 'setColor'.\n     argument #2 is 'const ktColor3B'; 'ktColor3B' expected.\n",
              errorOf("local a = KTAtlasNode:create('digits.png', 4, 4, 3) a:setColor(KTNode:create():getColor())"));
    // Checks only that some error is raised, not its wording.
    EXPECT_NE("<no error>", errorOf("KTParallaxNode:create():addChild(nil, 0, KTPoint(1, 1), KTPoint(0, 0))"));
}

} // namespace kite::test
