#pragma once
// The process-wide stack of autorelease pools. The director pushes the first
// pool and pops once per frame, so an autoreleased object nobody retains
// lives until the end of the current frame. A worker thread may route its
// own autoreleases to a manager of its own (KTThread does), so that no
// object crosses into the main thread's pools.

namespace kite {

class KTArray;
class KTAutoreleasePool;
class KTObject;

class KTPoolManager
{
public:
    /// The calling thread's own manager when it has one, else the instance
    /// (created on first use).
    static KTPoolManager* sharedPoolManager();
    /// Gives the calling thread its own manager (not owned here), or takes
    /// it back with null: from then on the thread's autoreleases go to the
    /// shared instance again. Returns the thread's own manager before.
    static KTPoolManager* setThreadPoolManager(KTPoolManager* pManager);
    /// Drains and destroys the instance; the next use makes a new one.
    static void purgePoolManager();

    KTPoolManager();
    ~KTPoolManager();
    KTPoolManager(const KTPoolManager&) = delete;
    KTPoolManager& operator=(const KTPoolManager&) = delete;

    /// Drains every pool, bottom to top; the pools stay on the stack.
    void finalize();
    /// A new pool on top of the stack becomes current.
    void push();
    /// Drains the current pool; removes it unless it is the bottom one, which
    /// stays current and is reused. Nothing when there is no pool.
    void pop();
    /// Autorelease: hands the object's reference to the current pool, pushing
    /// one first when there is none.
    void addObject(KTObject* pObject);
    /// Takes the object out of the current pool without releasing it.
    void removeObject(KTObject* pObject);

    /// The pool receiving autoreleased objects (the top), or null before the
    /// first push.
    KTAutoreleasePool* getCurReleasePool() const { return m_pCurReleasePool; }

private:
    /// Bottom first; the stack holds the only reference to each pool.
    KTArray* m_pReleasePoolStack;
    /// Not owning: always the top of the stack.
    KTAutoreleasePool* m_pCurReleasePool;
};

} // namespace kite
