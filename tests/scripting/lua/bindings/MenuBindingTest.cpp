// Menus and menu items from scripts: factories and their forms, the
// class-wide font defaults, the toggle's live array and the layouts' counts.

#include "TextureBindingTest.h"

namespace kite::test {

// Checks menus and their items by evaluating a list of Lua expressions and comparing each result
// as text. The fixture adds nothing to its base, whose `png` helper supplies the image file that
// the image items load.
class MenuBindingTest : public TextureBindingTest
{
};

TEST_F(MenuBindingTest, ItemsAndMenusFromTheirFactories)
{
    png("n.png", 8, 4);
    // An empty toggle keeps -1 as its index even after `setSelectedIndex(2)`, read as unsigned:
    // 4294967295. The sub-item array is the toggle's own, so `a`, taken with one item, counts 2
    // after the add. Item 'a' keeps the 20 in force when it was made, while 'b' gets 32. The
    // alignment calls must put up with an element that is no number and with nil.
    const Expectation cases[] = {
        {"tolua.type(KTMenu:create())", "KTMenu"},
        {"KTMenu:createWithItem(nil):getChildrenCount()", "0"},
        {"local a = KTArray:create() a:addObject(KTMenuItem:create()) a:addObject(KTMenuItem:create()); "
         "KTMenu:createWithArray(a):getChildrenCount()",
         "2"},
        {"KTMenuItemSprite:create(KTNode:create(), KTNode:create()):getDisabledImage()", "nil"},
        {"KTMenuItemSprite:create(KTNode:create(), KTNode:create(), nil):getDisabledImage()", "nil"},
        {"tolua.type(KTMenuItemImage:create('n.png', 'n.png'):getNormalImage())", "KTSprite"},
        {"KTMenuItemImage:create('n.png', 'n.png', 'n.png'):getContentSize().width", "8"},
        {"KTMenuItemToggle:create():selectedItem()", "nil"},
        {"local t = KTMenuItemToggle:create() t:setSelectedIndex(2); t:getSelectedIndex()", "4294967295"},
        {"local t = KTMenuItemToggle:create(KTMenuItem:create()) local a = t:getSubItems() "
         "t:addSubItem(KTMenuItem:create()); a:count()",
         "2"},
        {"KTMenuItemFont:setFontSize(20) local a = KTMenuItemFont:create('a') KTMenuItemFont:setFontSize(32); "
         "a:fontSizeObj() .. '/' .. KTMenuItemFont:create('b'):fontSizeObj()",
         "20/32"},
        {"local i = KTMenuItemLabel:create(KTLabelTTF:create('x', 'Helvetica', 12)) i:setEnabled(false); "
         "i:getLabel():getColor().r",
         "126"},
        {"local m = KTMenu:createWithItem(KTMenuItem:create()) local a = KTArray:create() a:addObject(KTNode:create()) "
         "m:alignItemsInColumnsWithArray(a) m:alignItemsInRowsWithArray(nil); m:getChildrenCount()",
         "1"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, eval(c.expression)) << c.expression;
    // The dot call passes nil as self explicitly; the binding must answer with a Lua error that
    // names the function.
    EXPECT_EQ("invalid 'self' in function 'setEnabled'", errorOf("KTMenu.setEnabled(nil, true)"));
}

} // namespace kite::test
