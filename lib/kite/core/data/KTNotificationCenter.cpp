/*
 * Keeps observers in one array in registration order and finds them by comparing name text and
 * target pointer. Posting walks a retained snapshot of that array, filters it by name and sender,
 * and passes each match to deliver, which either calls a native selector or asks the script engine
 * to run a handler. The script path relies on m_pDelivering: deliver sets it before calling the
 * engine, and getObserverHandlerByName reads it when the engine asks which handler to run.
 */
#include "kite/core/data/KTNotificationCenter.h"

#include "kite/core/data/KTNotificationObserver.h"
#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/director/KTScriptEngineProtocol.h"
#include "kite/core/objects/KTArray.h"

#include <cstring>
#include <vector>

namespace kite {

namespace {

KTNotificationCenter* s_sharedNotifCenter = nullptr;

// Null never matches, not even another null, so posting or removing with a null name touches no
// observer.
bool sameName(const char* a, const char* b) { return a != nullptr && b != nullptr && strcmp(a, b) == 0; }

// Returns a borrowed pointer straight from the array's storage, with no range check here, so
// callers keep i below count(). The cast holds because registerScriptObserver adds nothing but
// KTNotificationObserver objects.
KTNotificationObserver* observerAt(KTArray* observers, unsigned int i)
{
    return static_cast<KTNotificationObserver*>(observers->data->arr[i]);
}

// The observers of one delivery, each retained until the delivery ends.
class ObserverSnapshot
{
public:
    // Copies the pointers, so a handler that registers or removes observers changes m_observers
    // without disturbing the loop over this list. The extra reference keeps an observer alive
    // after the array has let go of it.
    explicit ObserverSnapshot(KTArray* observers)
    {
        for (unsigned int i = 0; i < observers->count(); ++i) {
            KTNotificationObserver* observer = observerAt(observers, i);
            observer->retain();
            m_observers.push_back(observer);
        }
    }
    ~ObserverSnapshot()
    {
        for (KTNotificationObserver* observer : m_observers)
            observer->release();
    }
    // A copy would release each observer again without having retained it.
    ObserverSnapshot(const ObserverSnapshot&) = delete;
    ObserverSnapshot& operator=(const ObserverSnapshot&) = delete;

    const std::vector<KTNotificationObserver*>& observers() const { return m_observers; }

private:
    std::vector<KTNotificationObserver*> m_observers;
};

} // namespace

KTNotificationCenter* KTNotificationCenter::sharedNotificationCenter()
{
    if (s_sharedNotifCenter == nullptr)
        s_sharedNotifCenter = new KTNotificationCenter();
    return s_sharedNotifCenter;
}

void KTNotificationCenter::purgeNotificationCenter()
{
    // Gives up only the reference held by the static pointer. During a delivery postNotification
    // holds another, so the old centre survives until that call ends, while
    // sharedNotificationCenter already creates a new one without observers.
    if (s_sharedNotifCenter != nullptr)
        s_sharedNotifCenter->release();
    s_sharedNotifCenter = nullptr;
}

KTNotificationCenter::KTNotificationCenter()
    : m_observers(new KTArray(3)), m_pDelivering(nullptr)
{
}

KTNotificationCenter::~KTNotificationCenter() { m_observers->release(); }

bool KTNotificationCenter::observerExists(KTObject* target, const char* name) const
{
    for (unsigned int i = 0; i < m_observers->count(); ++i) {
        KTNotificationObserver* observer = observerAt(m_observers, i);
        if (sameName(observer->getName(), name) && observer->getTarget() == target)
            return true;
    }
    return false;
}

void KTNotificationCenter::registerScriptObserver(KTObject* target, int handler, const char* name)
{
    // The first registration wins: registering handler 5 and then 7 for the same target and name
    // leaves 5 in place.
    if (name == nullptr || observerExists(target, name))
        return;
    // The null sender filter accepts posts with any object. The null selector means that a handler
    // of 0, which deliver sends down the native path, does nothing.
    auto* observer = new KTNotificationObserver(target, nullptr, name, nullptr);
    observer->setHandler(handler);
    m_observers->addObject(observer);
    // The array keeps its own reference, so the one from new is given up here.
    observer->release();
}

void KTNotificationCenter::unregisterScriptObserver(KTObject* target, const char* name)
{
    removeObserver(target, name);
}

void KTNotificationCenter::removeObserver(KTObject* target, const char* name)
{
    for (unsigned int i = 0; i < m_observers->count(); ++i) {
        KTNotificationObserver* observer = observerAt(m_observers, i);
        if (sameName(observer->getName(), name) && observer->getTarget() == target) {
            // Later observers move down one place after this, so the loop must not go on with the
            // same index. One removal is enough, because registration refuses a second observer
            // for the same pair.
            m_observers->removeObjectAtIndex(i);
            return;
        }
    }
}

int KTNotificationCenter::removeAllObservers(KTObject* target)
{
    // Collected first and removed afterwards: removing inside the index loop would move the next
    // observer into the slot just visited and skip it.
    std::vector<KTNotificationObserver*> doomed;
    for (unsigned int i = 0; i < m_observers->count(); ++i)
        if (observerAt(m_observers, i)->getTarget() == target)
            doomed.push_back(observerAt(m_observers, i));
    for (KTNotificationObserver* observer : doomed)
        m_observers->removeObject(observer);
    return static_cast<int>(doomed.size());
}

void KTNotificationCenter::postNotification(const char* name) { postNotification(name, nullptr); }

void KTNotificationCenter::postNotification(const char* name, KTObject* object)
{
    // A handler may purge the centre: it lives until this delivery ends.
    retain();
    ObserverSnapshot snapshot(m_observers);
    for (KTNotificationObserver* observer : snapshot.observers()) {
        KTObject* sender = observer->getObject();
        if (sameName(observer->getName(), name) && (sender == object || sender == nullptr || object == nullptr))
            deliver(observer, name, object);
    }
    // This may destroy the centre if a handler purged it, so no member may be used after this
    // line. The snapshot is destroyed later still, but it touches only its own list.
    release();
}

void KTNotificationCenter::deliver(KTNotificationObserver* observer, const char* name, KTObject* object)
{
    if (observer->getHandler() == 0) {
        observer->performSelector(object);
        return;
    }
    KTScriptEngineProtocol* engine = KTScriptEngineManager::sharedManager()->getScriptEngine();
    if (engine == nullptr)
        return;
    // The engine asks getObserverHandlerByName for the handler: point it at
    // this observer, so each observer of a name runs its own handler. A
    // handler that posts again delivers with its own observers and restores
    // this one afterwards.
    KTNotificationObserver* outer = m_pDelivering;
    m_pDelivering = observer;
    engine->executeNotificationEvent(this, name, object);
    m_pDelivering = outer;
}

int KTNotificationCenter::getObserverHandlerByName(const char* name)
{
    if (name == nullptr || *name == '\0')
        return -1;
    // The name is compared because a handler may ask about a different name while it runs; that
    // question falls through to the search below.
    if (m_pDelivering != nullptr && sameName(m_pDelivering->getName(), name))
        return m_pDelivering->getHandler();
    for (unsigned int i = 0; i < m_observers->count(); ++i) {
        KTNotificationObserver* observer = observerAt(m_observers, i);
        if (sameName(observer->getName(), name))
            return observer->getHandler();
    }
    return -1;
}

} // namespace kite
