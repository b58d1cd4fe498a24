/*
 * Exercises the set's membership, iteration order and ownership, mostly by watching retain counts.
 * A member is retained once by each set that holds it and released on removal or when the set
 * dies. LifeProbe counts destructions, which shows that the last reference is really given up.
 */
#include "kite/core/objects/KTSet.h"

#include "support/LifeProbe.h"
#include "support/ObjectTest.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kite;
using kite::test::LifeProbe;

namespace {

using KTSetTest = kite::test::ObjectTest;

TEST_F(KTSetTest, AddingTwiceRetainsOnceAndRemovingRestoresTheCount)
{
    KTObject object;
    KTObject outsider;
    KTSet* set = KTSet::create();
    set->addObject(&object);
    set->addObject(&object);
    EXPECT_EQ(set->count(), 1);
    EXPECT_EQ(object.retainCount(), 2u);
    // Removing an object that is not a member must not release it, or a reference owned by someone
    // else would be lost.
    set->removeObject(&outsider);
    EXPECT_EQ(outsider.retainCount(), 1u);
    set->removeObject(&object);
    EXPECT_EQ(object.retainCount(), 1u);
    EXPECT_EQ(set->count(), 0);
    EXPECT_FALSE(set->containsObject(&object));
}

TEST_F(KTSetTest, IteratesInAddressOrder)
{
    KTObject objects[4];
    KTSet* set = KTSet::create();
    // Array elements have ascending addresses, so adding them as 2, 0, 3, 1 tells address order
    // from insertion order.
    for (int i : {2, 0, 3, 1})
        set->addObject(&objects[i]);
    std::vector<KTObject*> seen(set->begin(), set->end());
    EXPECT_EQ(seen, (std::vector<KTObject*>{&objects[0], &objects[1], &objects[2], &objects[3]}));
    EXPECT_EQ(set->anyObject(), &objects[0]);
    set->removeAllObjects();
    EXPECT_EQ(set->count(), 0);
    EXPECT_EQ(set->anyObject(), nullptr);
    EXPECT_EQ(objects[2].retainCount(), 1u);
}

TEST_F(KTSetTest, CopyHoldsItsOwnReferencesButAPlainObjectCopyIsNull)
{
    int deaths = 0;
    auto* probe = new LifeProbe(&deaths);
    KTSet* set = KTSet::create();
    set->addObject(probe);
    // The set now holds the sole reference, so the probe's count equals the number of sets
    // containing it.
    probe->release();
    KTSet* copy = set->mutableCopy();
    EXPECT_EQ(copy->count(), 1);
    EXPECT_EQ(probe->retainCount(), 2u);
    copy->release();
    EXPECT_EQ(probe->retainCount(), 1u);
    // Called through the base type, copy gives null, whereas set->copy() in the next test returns
    // a set.
    EXPECT_EQ(static_cast<KTObject*>(set)->copy(), nullptr);
    // Draining the pool destroys the set from create(), and with it the probe.
    KTPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(deaths, 1);
}

TEST_F(KTSetTest, NullIsCountedAndDoesNotKeepTheOtherElements)
{
    int deaths = 0;
    KTSet* set = new KTSet();
    auto* probe = new LifeProbe(&deaths);
    set->addObject(probe);
    probe->release();
    set->addObject(nullptr);
    EXPECT_EQ(set->count(), 2);
    // The null element is counted, yet anyObject passes over it and returns the probe.
    EXPECT_EQ(set->anyObject(), probe);
    KTSet* copy = set->copy();
    EXPECT_EQ(probe->retainCount(), 2u);
    copy->release();
    set->release();
    EXPECT_EQ(deaths, 1);
}

} // namespace
