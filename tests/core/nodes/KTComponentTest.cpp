// Components: one per name, owned by their node's container, updated only
// while the owner's update is scheduled.

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTScheduler.h"
#include "kite/core/nodes/KTComponent.h"
#include "kite/core/nodes/KTComponentContainer.h"

#include "NodeTestSupport.h"

namespace kite {
namespace {

using namespace test;
using Lines = std::vector<std::string>;

/// A component that writes its life into a shared log.
class LoggingComponent : public KTComponent
{
public:
    LoggingComponent(const char* name, Lines* log) : m_pLog(log)
    {
        setName(name);
        // Hands the creating reference to the pool, so tests can pass a new component straight to
        // addComponent(), and a refused one is still freed.
        autorelease();
    }
    void update(float) override { m_pLog->push_back(std::string(getName()) + ":update"); }
    void onEnter() override { m_pLog->push_back(std::string(getName()) + ":enter"); }
    void onExit() override { m_pLog->push_back(std::string(getName()) + ":exit"); }

private:
    // Not owned: the log must outlive each component that writes to it.
    Lines* m_pLog;
};

class KTComponentTest : public NodeTest
{
protected:
    // Returns the lines since the last call and empties the log, so each check sees only what
    // happened in between.
    Lines take()
    {
        Lines out;
        out.swap(log);
        return out;
    }
    Lines log;
};

TEST_F(KTComponentTest, OnePerNameWithOwnerEnterAndExit)
{
    KTNode* owner = node("O");
    auto* a = new LoggingComponent("a", &log);
    auto* twin = new LoggingComponent("a", &log);
    auto* b = new LoggingComponent("b", &log);

    EXPECT_TRUE(owner->addComponent(a));
    // A different object with the same name is refused; the name decides, not the pointer.
    EXPECT_FALSE(owner->addComponent(twin));
    EXPECT_FALSE(owner->addComponent(nullptr));
    EXPECT_TRUE(owner->addComponent(b));
    EXPECT_EQ(a->getOwner(), owner);
    EXPECT_EQ(twin->getOwner(), nullptr);
    EXPECT_EQ(owner->getComponent("a"), a);
    EXPECT_EQ(owner->getComponent("missing"), nullptr);
    EXPECT_EQ(owner->getComponent(nullptr), nullptr);
    // Adding a component calls its onEnter() at once, though the owner itself was never entered.
    // The refused twin leaves no line.
    EXPECT_EQ(take(), (Lines{"a:enter", "b:enter"}));

    EXPECT_TRUE(owner->removeComponent("a"));
    EXPECT_FALSE(owner->removeComponent("a"));
    EXPECT_FALSE(owner->removeComponent(twin)); // not there
    EXPECT_TRUE(owner->removeComponent(b));
    // The component can still be read after its removal because its autoreleased reference is
    // pending.
    EXPECT_EQ(a->getOwner(), nullptr);
    EXPECT_EQ(take(), (Lines{"a:exit", "b:exit"}));
}

TEST_F(KTComponentTest, UpdatedOnlyWhileTheOwnersUpdateIsScheduled)
{
    KTScheduler* scheduler = KTDirector::sharedDirector()->getScheduler();
    KTNode* owner = node("O");
    owner->onEnter();
    owner->addComponent(new LoggingComponent("a", &log));
    auto* disabled = new LoggingComponent("b", &log);
    disabled->setEnabled(false); // the flag is stored, not consulted
    owner->addComponent(disabled);
    // Drops the two enter lines, so that the next checks see updates only.
    take();

    scheduler->update(0.1f);
    // Adding components does not schedule the owner's update by itself.
    EXPECT_EQ(take(), Lines{});
    owner->scheduleUpdate();
    scheduler->update(0.1f);
    EXPECT_EQ(take(), (Lines{"a:update", "b:update"}));

    owner->removeAllComponents(); // also unschedules the owner's update
    EXPECT_EQ(take(), (Lines{"a:exit", "b:exit"}));
    owner->addComponent(new LoggingComponent("c", &log));
    scheduler->update(0.1f);
    // No "c:update" follows: the new component entered, but adding it did not schedule the update
    // again.
    EXPECT_EQ(take(), Lines{"c:enter"});
    owner->onExit();
}

/// Removes itself (and so its last reference) while being updated.
class SelfRemovingComponent : public KTComponent
{
public:
    void update(float) override { getOwner()->removeComponent(this); }
};

TEST_F(KTComponentTest, AComponentMayRemoveItselfInItsUpdate)
{
    KTNode* owner = node("O");
    // This class does not autorelease itself, so after the release() below the container holds the
    // only reference, and the removal destroys the component inside its own update().
    auto* c = new SelfRemovingComponent();
    c->setName("self");
    owner->addComponent(c);
    c->release();
    // Called directly, so no scheduling is needed to reach the components.
    owner->update(0.1f);
    EXPECT_EQ(owner->getComponent("self"), nullptr);
}

TEST_F(KTComponentTest, TheNodesDestructionTakesItsComponentsOut)
{
    KTNode* owner = new KTNode();
    auto* a = new LoggingComponent("a", &log);
    // An extra reference, so that the component can be examined after its owner is gone; the
    // release() at the end balances it.
    a->retain();
    owner->addComponent(a);
    owner->release();
    EXPECT_EQ(take(), (Lines{"a:enter", "a:exit"}));
    // The owner pointer is cleared on the way out, so a component that lives on does not point to
    // a destroyed node.
    EXPECT_EQ(a->getOwner(), nullptr);
    a->release();
}

} // namespace
} // namespace kite
