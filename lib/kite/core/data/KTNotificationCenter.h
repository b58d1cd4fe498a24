#pragma once
// Delivers named notifications with an optional object to observers. Scripts
// register observers (a script handler per target and name); native code
// posts, for example "APP_ENTER_BACKGROUND" and "APP_ENTER_FOREGROUND".
// Main thread only; handlers run inside postNotification.

#include "kite/core/objects/KTObject.h"

namespace kite {

class KTArray;
class KTNotificationObserver;

class KTNotificationCenter : public KTObject
{
public:
    /// The instance, created on first use.
    static KTNotificationCenter* sharedNotificationCenter();
    /// Releases the instance and with it every observer.
    static void purgeNotificationCenter();

    KTNotificationCenter();
    ~KTNotificationCenter() override;

    /// Adds an observer for target and name with the script handler; nothing
    /// when that target already observes that name.
    void registerScriptObserver(KTObject* target, int handler, const char* name);
    /// Removes the target's observer of the name.
    void unregisterScriptObserver(KTObject* target, const char* name);
    /// Removes the first observer with that name and target.
    void removeObserver(KTObject* target, const char* name);
    /// Removes every observer of the target; how many were removed.
    int removeAllObservers(KTObject* target);

    /// postNotification(name, null).
    void postNotification(const char* name);
    /// Reaches, in registration order, every observer of the name whose
    /// sender filter is null, equal to object, or when object is null.
    /// Observers added during the delivery are not reached; observers removed
    /// during it still are.
    void postNotification(const char* name, KTObject* object);

    /// The script handler for a script engine delivering a notification of
    /// that name: the handler of the observer being delivered to, else the
    /// handler of the first observer of the name; -1 for a null or empty name
    /// or when no observer has it.
    int getObserverHandlerByName(const char* name);

private:
    bool observerExists(KTObject* target, const char* name) const;
    void deliver(KTNotificationObserver* observer, const char* name, KTObject* object);

    KTArray* m_observers;
    /// The observer whose script handler is being run, during a delivery.
    KTNotificationObserver* m_pDelivering;
};

} // namespace kite
