/*
 * Turns display-link ticks into director frames. The link's callback runs doCaller, which runs the
 * observer and then the director. The observer is file-level state, so it outlives the shared
 * instance and is still set after destroy.
 */
#include "kite/core/platform/ios/KTDirectorCaller.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/objects/KTSaturate.h"
#include "kite/host/DisplayLink.h"
#include "kite/host/RunLoop.h"

namespace kite {

namespace {
KTDirectorCaller* s_pSharedDirectorCaller = nullptr;
std::function<void()> s_tickObserver;
} // namespace

KTDirectorCaller* KTDirectorCaller::sharedDirectorCaller()
{
    if (s_pSharedDirectorCaller == nullptr)
        s_pSharedDirectorCaller = new KTDirectorCaller();
    return s_pSharedDirectorCaller;
}

void KTDirectorCaller::destroy()
{
    // Deleting null does nothing, so a repeated call is harmless. The next sharedDirectorCaller
    // builds a fresh object whose interval is back at 0.
    delete s_pSharedDirectorCaller;
    s_pSharedDirectorCaller = nullptr;
}

KTDirectorCaller::~KTDirectorCaller() = default;

void KTDirectorCaller::startMainLoop()
{
    m_pDisplayLink.reset();
    // The callback captures this; the link is a member, so it is destroyed along with the object.
    m_pDisplayLink = std::make_unique<DisplayLink>([this] { doCaller(); });
    m_pDisplayLink->setFrameInterval(m_nInterval);
    m_pDisplayLink->addToRunLoop(RunLoop::mainRunLoop());
}

void KTDirectorCaller::setAnimationInterval(double seconds)
{
    m_nInterval = ktSaturate<int>(seconds * DisplayLink::kRefreshRate);
    startMainLoop();
}

void KTDirectorCaller::setTickObserver(std::function<void()> observer)
{
    s_tickObserver = std::move(observer);
}

void KTDirectorCaller::doCaller()
{
    if (s_tickObserver)
        s_tickObserver();
    KTDirector::sharedDirector()->mainLoop();
}

} // namespace kite
