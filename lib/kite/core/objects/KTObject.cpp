#include "kite/core/objects/KTObject.h"

#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/director/KTScriptEngineProtocol.h"
#include "kite/core/objects/KTDataVisitor.h"
#include "kite/core/objects/KTPoolManager.h"

#include <atomic>

namespace kite {

namespace {
// Ids are never reused. Atomic because loader threads build objects too
// (each thread keeps to its own objects until it hands them over).
std::atomic<unsigned int> s_uObjectCount{0};
} // namespace

KTObject::KTObject()
    : m_uID(s_uObjectCount.fetch_add(1, std::memory_order_relaxed) + 1), m_nLuaID(0), m_uReference(1), m_uAutoReleaseCount(0)
{
}

KTObject::~KTObject()
{
    // An over-released object may still stand in the pool: take it out so the
    // next drain does not touch freed memory.
    if (m_uAutoReleaseCount > 0)
        KTPoolManager::sharedPoolManager()->removeObject(this);

    KTScriptEngineProtocol* pEngine = KTScriptEngineManager::sharedManager()->getScriptEngine();
    if (pEngine == nullptr)
        return;
    // The Lua engine only knows objects it has given a script id; other
    // engines hear about every object.
    if (m_nLuaID != 0 || pEngine->getScriptType() == kKTScriptTypeOther)
        pEngine->removeScriptObjectByKTObject(this);
}

KTObject* KTObject::copyWithZone(KTZone* pZone)
{
    return KTCopying::copyWithZone(pZone);
}

bool KTObject::isEqual(const KTObject* pObject)
{
    return this == pObject;
}

void KTObject::acceptVisitor(KTDataVisitor& visitor)
{
    visitor.visitObject(this);
}

void KTObject::update(float)
{
}

void KTObject::prefetchForScheduledUpdate(int) const
{
}

KTObject* KTObject::autorelease()
{
    KTPoolManager::sharedPoolManager()->addObject(this);
    return this;
}

KTObject* KTObject::copy()
{
    return copyWithZone(nullptr);
}

} // namespace kite
