#include "kite/core/objects/KTSet.h"

#include "kite/core/objects/KTDataVisitor.h"
#include "kite/core/objects/KTObjectHold.h"

namespace kite {

KTSet* KTSet::create()
{
    return static_cast<KTSet*>((new KTSet())->autorelease());
}

KTSet::KTSet() : m_pSet(new std::set<KTObject*>())
{
}

KTSet::KTSet(const KTSet& rSetObject) : KTObject(), m_pSet(new std::set<KTObject*>(*rSetObject.m_pSet))
{
    // Every element but a stored null: stopping at the null (which orders
    // first) would leave the copy holding references it never took.
    for (KTObject* pObject : *m_pSet)
        if (pObject != nullptr)
            pObject->retain();
}

KTSet::~KTSet()
{
    releaseAll();
    delete m_pSet;
}

KTSet* KTSet::copy()
{
    return new KTSet(*this);
}

KTSet* KTSet::mutableCopy()
{
    return copy();
}

int KTSet::count() const
{
    return static_cast<int>(m_pSet->size());
}

void KTSet::addObject(KTObject* pObject)
{
    if (m_pSet->insert(pObject).second && pObject != nullptr)
        pObject->retain();
}

void KTSet::removeObject(KTObject* pObject)
{
    KTObjectHold hold(this);
    if (m_pSet->erase(pObject) > 0 && pObject != nullptr)
        pObject->release();
}

void KTSet::removeAllObjects()
{
    KTObjectHold hold(this);
    releaseAll();
}

void KTSet::releaseAll()
{
    // A stored null is dropped without a release; stopping the walk there
    // would keep (and leak) every other element.
    while (!m_pSet->empty()) {
        KTObject* pObject = *m_pSet->begin();
        m_pSet->erase(m_pSet->begin());
        if (pObject != nullptr)
            pObject->release();
    }
}

bool KTSet::containsObject(KTObject* pObject) const
{
    return m_pSet->find(pObject) != m_pSet->end();
}

KTSetIterator KTSet::begin() const
{
    return m_pSet->begin();
}

KTSetIterator KTSet::end() const
{
    return m_pSet->end();
}

KTObject* KTSet::anyObject()
{
    for (KTObject* pObject : *m_pSet)
        if (pObject != nullptr)
            return pObject;
    return nullptr;
}

void KTSet::acceptVisitor(KTDataVisitor& visitor)
{
    visitor.visit(this);
}

} // namespace kite
