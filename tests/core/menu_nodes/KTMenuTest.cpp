// Menus on a running scene, with touches injected through the GL view: the
// item under the finger is selected and activated on release, a touch off
// every item passes on, and the column, row and grid layouts.

#include "kite/core/director/KTEGLViewProtocol.h"
#include "kite/core/director/KTScheduler.h"
#include "kite/core/label_nodes/KTLabelTTF.h"
#include "kite/core/menu_nodes/KTMenu.h"
#include "kite/core/menu_nodes/KTMenuItemLabel.h"
#include "kite/core/menu_nodes/KTMenuItemSprite.h"
#include "kite/core/menu_nodes/KTMenuItemToggle.h"
#include "kite/core/nodes/KTScene.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTInteger.h"

#include "core/director/DirectorTestSupport.h"
#include "support/FakeGLView.h"
#include "support/GLTestContext.h"

#include <string>
#include <vector>

namespace kite {
namespace {

using namespace test;
using Lines = std::vector<std::string>;

constexpr float kWidth = 480;
constexpr float kHeight = 320;

/// Writes the names of the items it is called with.
class ClickLog : public KTObject
{
public:
    void clicked(KTObject* sender)
    {
        auto* item = static_cast<KTMenuItem*>(sender);
        std::string line = std::to_string(item->getTag());
        if (auto* toggle = dynamic_cast<KTMenuItemToggle*>(item))
            line += ":" + std::to_string(toggle->getSelectedIndex());
        lines.push_back(line);
    }
    Lines lines;
};

/// A node that records whether a touch reached it.
class TouchProbe : public KTNode
{
public:
    bool ktTouchBegan(KTTouch*, KTEvent*) override
    {
        ++began;
        return true;
    }
    int began = 0;
};

class KTMenuTest : public DirectorGLTest
{
protected:
    void SetUp() override
    {
        DirectorGLTest::SetUp();
        if (HasFatalFailure())
            return;
        director->setOpenGLView(&view);
        director->setProjection(kKTDirectorProjection2D);
        scene = KTScene::create();
        director->runWithScene(scene);
        director->drawScene();
        log = new ClickLog();
    }
    void TearDown() override
    {
        DirectorTest::TearDown();
        if (log != nullptr)
            log->release();
    }

    /// An item of size w x h at (x, y) in the menu, tagged, reporting to the log.
    KTMenuItem* item(int tag, float x, float y, float w = 40, float h = 40)
    {
        KTMenuItem* i = KTMenuItem::create(log, menu_selector(ClickLog::clicked));
        i->setContentSize(KTSize(w, h));
        i->setPosition(KTPoint(x, y));
        i->setTag(tag);
        return i;
    }
    KTMenu* menuOf(std::initializer_list<KTMenuItem*> items)
    {
        KTArray* array = KTArray::create();
        for (KTMenuItem* i : items)
            array->addObject(i);
        KTMenu* m = KTMenu::createWithArray(array);
        scene->addChild(m);
        return m;
    }
    /// One touch at a GL point (origin bottom left), through the view.
    void touch(void (KTEGLViewProtocol::*phase)(int, int[], float[], float[]), float x, float y)
    {
        int ids[] = {1};
        float xs[] = {x};
        float ys[] = {kHeight - y};
        (view.*phase)(1, ids, xs, ys);
    }

    FakeGLView view{kWidth, kHeight};
    KTScene* scene = nullptr;
    ClickLog* log = nullptr;
};

// The menu sits at the window's centre: item (x, y) is at GL (240 + x, 160 + y).

TEST_F(KTMenuTest, TheItemUnderTheLiftedFingerIsActivated)
{
    KTMenuItem* a = item(1, -100, 0);
    KTMenuItem* b = item(2, 100, 0);
    menuOf({a, b});
    touch(&KTEGLViewProtocol::handleTouchesBegin, 140, 160);
    EXPECT_TRUE(a->isSelected());
    touch(&KTEGLViewProtocol::handleTouchesMove, 340, 160);
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    touch(&KTEGLViewProtocol::handleTouchesEnd, 340, 160);
    EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(log->lines, Lines{"2"});

    // Dragged off every item: nothing.
    touch(&KTEGLViewProtocol::handleTouchesBegin, 140, 160);
    touch(&KTEGLViewProtocol::handleTouchesMove, 240, 300);
    touch(&KTEGLViewProtocol::handleTouchesEnd, 240, 300);
    EXPECT_EQ(log->lines, Lines{"2"});

    // Disabled and invisible items are never hit.
    a->setEnabled(false);
    b->setVisible(false);
    touch(&KTEGLViewProtocol::handleTouchesBegin, 140, 160);
    touch(&KTEGLViewProtocol::handleTouchesEnd, 140, 160);
    touch(&KTEGLViewProtocol::handleTouchesBegin, 340, 160);
    touch(&KTEGLViewProtocol::handleTouchesEnd, 340, 160);
    EXPECT_EQ(log->lines, Lines{"2"});
}

TEST_F(KTMenuTest, ATouchOffEveryItemPassesToTheNodesBelow)
{
    auto* below = new TouchProbe();
    below->setContentSize(KTSize(kWidth, kHeight));
    below->setTouchEnabled(true);
    scene->addChild(below, -1);
    below->release();
    KTMenu* menu = menuOf({item(1, 0, 0)});
    scene->visit(); // the draw order decides who is asked first

    touch(&KTEGLViewProtocol::handleTouchesBegin, 20, 20);
    touch(&KTEGLViewProtocol::handleTouchesEnd, 20, 20);
    EXPECT_EQ(below->began, 1);
    EXPECT_FALSE(menu->isTouchSwallowEnabled());

    touch(&KTEGLViewProtocol::handleTouchesBegin, 240, 160);
    EXPECT_TRUE(menu->isTouchSwallowEnabled());
    touch(&KTEGLViewProtocol::handleTouchesEnd, 240, 160);
    EXPECT_EQ(below->began, 1);
    EXPECT_EQ(log->lines, Lines{"1"});
}

TEST_F(KTMenuTest, RemovingTheSelectedItemLeavesNothingToActivate)
{
    KTMenuItem* a = item(1, 0, 0);
    KTMenu* menu = menuOf({a});
    touch(&KTEGLViewProtocol::handleTouchesBegin, 240, 160);
    menu->removeChild(a, true);
    touch(&KTEGLViewProtocol::handleTouchesEnd, 240, 160);
    EXPECT_TRUE(log->lines.empty());

    // A menu inside an invisible parent takes no touch.
    KTNode* hidden = KTNode::create();
    scene->addChild(hidden);
    KTMenu* inner = KTMenu::createWithItem(item(2, 0, 0));
    hidden->addChild(inner);
    hidden->setVisible(false);
    touch(&KTEGLViewProtocol::handleTouchesBegin, 240, 160);
    touch(&KTEGLViewProtocol::handleTouchesEnd, 240, 160);
    EXPECT_TRUE(log->lines.empty());
}

TEST_F(KTMenuTest, ColumnRowAndGridLayouts)
{
    KTMenuItem* a = item(1, 7, 7);
    KTMenuItem* b = item(2, 7, 7);
    KTMenuItem* c = item(3, 7, 7);
    KTMenu* menu = menuOf({a, b, c});
    menu->alignItemsVertically();
    EXPECT_FLOAT_EQ(a->getPositionY(), 45);
    EXPECT_FLOAT_EQ(b->getPositionY(), 0);
    EXPECT_FLOAT_EQ(c->getPositionY(), -45);
    EXPECT_FLOAT_EQ(a->getPositionX(), 0);

    menu->alignItemsHorizontallyWithPadding(10);
    EXPECT_FLOAT_EQ(a->getPositionX(), -50);
    EXPECT_FLOAT_EQ(c->getPositionX(), 50);

    KTArray* rows = KTArray::create();
    rows->addObject(KTInteger::create(2));
    rows->addObject(KTInteger::create(1));
    menu->alignItemsInColumnsWithArray(rows);
    EXPECT_FLOAT_EQ(a->getPositionX(), -80);
    EXPECT_FLOAT_EQ(b->getPositionX(), 80);
    EXPECT_FLOAT_EQ(c->getPositionX(), 0);
    // Rows 45 high with 5 between: 85 in all; y starts at 85 / 2 = 42 (whole points).
    EXPECT_FLOAT_EQ(a->getPositionY(), 42 - 20);
    EXPECT_FLOAT_EQ(c->getPositionY(), 42 - 45 - 20);

    KTArray* columns = KTArray::create();
    columns->addObject(KTInteger::create(2));
    columns->addObject(KTInteger::create(1));
    menu->alignItemsInRowsWithArray(columns);
    // Columns 40 wide with 10 between: 90 in all, x starts at -45; the first
    // column is 85 high (items 45 apart, 10 between in the second pass).
    EXPECT_FLOAT_EQ(a->getPositionX(), -45 + 20);
    EXPECT_FLOAT_EQ(c->getPositionX(), -45 + 45 + 20);
    EXPECT_FLOAT_EQ(a->getPositionY(), 85 - 160);
    EXPECT_FLOAT_EQ(b->getPositionY(), 85 - 50 - 160);

    // Counts that do not match stop at the end of either; a count that is
    // not a KTInteger refuses the layout.
    KTArray* tooMany = KTArray::create();
    tooMany->addObject(KTInteger::create(5));
    menu->alignItemsInColumnsWithArray(tooMany);
    menu->alignItemsInRowsWithArray(tooMany);
    KTArray* tooFew = KTArray::create();
    tooFew->addObject(KTInteger::create(1));
    menu->alignItemsInColumnsWithArray(tooFew);
    menu->alignItemsInRowsWithArray(tooFew);
    a->setPosition(KTPoint(3, 3));
    KTArray* wrong = KTArray::create();
    wrong->addObject(KTArray::create());
    menu->alignItemsInColumnsWithArray(wrong);
    menu->alignItemsInRowsWithArray(nullptr);
    EXPECT_TRUE(a->getPosition().equals(KTPoint(3, 3)));
}

TEST_F(KTMenuTest, LabelItemsGreyOutAndZoomWithoutCompounding)
{
    KTLabelTTF* label = KTLabelTTF::create("Play", "Helvetica", 12);
    label->setColor({10, 200, 30});
    KTMenuItemLabel* play = KTMenuItemLabel::create(label);
    EXPECT_TRUE(play->getContentSize().equals(label->getContentSize()));
    play->setEnabled(false);
    EXPECT_EQ(label->getColor().r, 126);
    EXPECT_EQ(label->getColor().g, 126);
    play->setEnabled(true);
    EXPECT_EQ(label->getColor().g, 200);

    scene->addChild(play);
    play->setScale(2);
    play->selected();
    clock().advance(0.05);
    director->drawScene();
    play->selected(); // the zoom still runs: it starts over from the stored scale
    for (int i = 0; i < 5; ++i) {
        clock().advance(0.05);
        director->drawScene();
    }
    EXPECT_FLOAT_EQ(play->getScale(), 2.4f);
    play->activate();
    EXPECT_FLOAT_EQ(play->getScale(), 2);
}

TEST_F(KTMenuTest, ALabelItemHoldsItsLabelThoughAScriptRemovesTheChild)
{
    auto* label = new KTLabelTTF();
    ASSERT_TRUE(label->initWithString("Play", "Helvetica", 12));
    KTMenuItemLabel* play = KTMenuItemLabel::create(label);
    label->release(); // the item's references only
    play->removeAllChildren();
    play->setString("Quit");
    EXPECT_STREQ(label->getString(), "Quit");
    play->setString("");
    EXPECT_TRUE(play->getContentSize().equals(KTSizeZero));

    // A label that cannot become the item's child is refused: the old stays.
    KTNode* above = KTNode::create();
    above->addChild(play);
    play->setLabel(above);
    EXPECT_EQ(play->getLabel(), label);
}

TEST_F(KTMenuTest, ASpriteItemHoldsItsImagesThoughAScriptRemovesTheChildren)
{
    auto* normal = new KTNode();
    auto* disabled = new KTNode();
    KTMenuItemSprite* item = KTMenuItemSprite::create(normal, nullptr, disabled);
    normal->release();
    disabled->release(); // the item's references only
    item->removeAllChildren();
    item->setEnabled(false);
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(disabled->isVisible());
    item->setDisabledImage(KTNode::create());
    item->setEnabled(true);
    EXPECT_TRUE(normal->isVisible());
}

TEST_F(KTMenuTest, TogglesCycleBeforeReportingAndEmptyOnesDoNothing)
{
    KTMenuItemToggle* toggle = KTMenuItemToggle::create(KTMenuItem::create());
    toggle->addSubItem(KTMenuItem::create());
    toggle->addSubItem(KTMenuItem::create());
    toggle->setTarget(log, menu_selector(ClickLog::clicked));
    toggle->setTag(7);
    for (int i = 0; i < 4; ++i)
        toggle->activate();
    EXPECT_EQ(log->lines, (Lines{"7:1", "7:2", "7:0", "7:1"}));
    toggle->setEnabled(false);
    EXPECT_FALSE(static_cast<KTMenuItem*>(toggle->getSubItems()->objectAtIndex(2))->isEnabled());
    toggle->activate();
    EXPECT_EQ(log->lines.size(), 4u);

    KTMenuItemToggle* empty = KTMenuItemToggle::create();
    EXPECT_EQ(empty->getSelectedIndex(), 4294967295u);
    EXPECT_EQ(empty->selectedItem(), nullptr);
    empty->selected();
    empty->unselected();
    empty->activate();
    empty->setSelectedIndex(3);
    EXPECT_EQ(empty->getSelectedIndex(), 4294967295u);
    empty->addSubItem(item(1, 0, 0, 30, 10));
    empty->setSelectedIndex(1); // past the sub items: refused
    EXPECT_EQ(empty->getSelectedIndex(), 4294967295u);
    empty->activate();
    EXPECT_EQ(empty->getSelectedIndex(), 0u);
    EXPECT_TRUE(empty->getContentSize().equals(KTSize(30, 10)));
}

TEST_F(KTMenuTest, TogglesAmongTheirOwnSubItemsPassSelectionOnOnce)
{
    // The sub items array is live: a script can put the toggle itself on
    // show, or two toggles in each other's place.
    KTMenuItemToggle* self = KTMenuItemToggle::create(KTMenuItem::create());
    self->getSubItems()->replaceObjectAtIndex(0, self);
    KTMenuItemToggle* a = KTMenuItemToggle::create(KTMenuItem::create());
    KTMenuItemToggle* b = KTMenuItemToggle::create(KTMenuItem::create());
    a->getSubItems()->replaceObjectAtIndex(0, b);
    b->getSubItems()->replaceObjectAtIndex(0, a);

    for (KTMenuItemToggle* toggle : {self, a}) {
        toggle->selected();
        EXPECT_TRUE(toggle->isSelected());
        toggle->unselected();
        EXPECT_FALSE(toggle->isSelected());
    }
    a->selected();
    EXPECT_TRUE(b->isSelected()) << "the item on show still hears it";
    for (KTMenuItemToggle* toggle : {self, a, b})
        toggle->getSubItems()->removeAllObjects(); // ends the reference cycles
}

TEST_F(KTMenuTest, SpriteItemsSwapTheirImages)
{
    KTNode* normal = KTNode::create();
    normal->setContentSize(KTSize(20, 10));
    KTNode* pressed = KTNode::create();
    KTMenuItemSprite* button = KTMenuItemSprite::create(normal, pressed);
    EXPECT_TRUE(button->getContentSize().equals(KTSize(20, 10)));
    button->setSelectedImage(normal); // already the normal image: refused
    EXPECT_EQ(button->getSelectedImage(), pressed);
    button->selected();
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(pressed->isVisible());
    button->unselected();
    button->setEnabled(false); // no disabled image: the normal one shows
    EXPECT_TRUE(normal->isVisible());
    button->setNormalImage(nullptr);
    EXPECT_TRUE(button->getContentSize().equals(KTSize(20, 10)));
    EXPECT_EQ(normal->getParent(), nullptr);

    KTMenuItem* plain = item(1, 100, 50, 40, 20);
    const KTRect r = plain->rect();
    EXPECT_TRUE(r.equals(KTRect(80, 40, 40, 20)));
}

} // namespace
} // namespace kite
