#include "kite/core/objects/KTAutoreleasePool.h"

#include "kite/core/objects/KTArray.h"

namespace kite {

KTAutoreleasePool::KTAutoreleasePool() : m_pManagedObjectArray(new KTArray(1))
{
}

KTAutoreleasePool::~KTAutoreleasePool()
{
    m_pManagedObjectArray->release();
}

void KTAutoreleasePool::addObject(KTObject* pObject)
{
    m_pManagedObjectArray->addObject(pObject);
    ++pObject->m_uAutoReleaseCount;
    // The pool now owns the reference the caller gave up.
    pObject->release();
}

void KTAutoreleasePool::removeObject(KTObject* pObject)
{
    for (unsigned int i = 0; i < pObject->m_uAutoReleaseCount; ++i)
        m_pManagedObjectArray->removeObject(pObject, false);
}

void KTAutoreleasePool::clear()
{
    ktArray* entries = m_pManagedObjectArray->data;
    if (entries->num == 0)
        return;
    // Counts go down before any release, so an object destroyed by the drain
    // does not search the pool from its destructor.
    for (unsigned int i = entries->num; i-- > 0;) {
        KTObject* pObject = entries->arr[i];
        if (pObject == nullptr)
            break;
        --pObject->m_uAutoReleaseCount;
    }
    m_pManagedObjectArray->removeAllObjects();
}

} // namespace kite
