/*
 * Takes a delegate through the application's life cycle, with the current state deciding which
 * events reach it. Launching leads to inactive and then active; the way to the background passes
 * through inactive, and the way back stops there until becomeActive. main chains start, the run
 * loop and end, while a host with its own loop calls start and end itself. On a state change the
 * delegate is told after the new state is set, except at termination, where it hears first.
 */
#include "kite/host/Application.h"

#include "kite/host/RunLoop.h"

#include <cctype>

namespace kite {

Application& Application::sharedApplication()
{
    static Application s_application;
    return s_application;
}

int Application::main(ApplicationDelegate* pDelegate, const UserInfo& launchOptions)
{
    if (!start(pDelegate, launchOptions))
        return 1;
    RunLoop::mainRunLoop().run();
    end();
    return 0;
}

bool Application::start(ApplicationDelegate* pDelegate, const UserInfo& launchOptions)
{
    if (!launch(pDelegate, launchOptions))
        return false;
    becomeActive();
    return true;
}

void Application::end()
{
    if (m_pDelegate != nullptr)
        m_pDelegate->willTerminate(*this);
    // The delegate pointer stays set, but isRunning also checks the state, so later events are
    // still ignored.
    m_eState = kStateNotRunning;
}

bool Application::launch(ApplicationDelegate* pDelegate, const UserInfo& launchOptions)
{
    // A second launch is refused until end or reset has put the state back.
    if (pDelegate == nullptr || m_eState != kStateNotRunning)
        return false;
    m_pDelegate = pDelegate;
    // Set before the call, so the delegate already finds the application running while it
    // launches.
    m_eState = kStateInactive;
    return pDelegate->didFinishLaunching(*this, launchOptions);
}

void Application::becomeActive()
{
    if (!isRunning() || m_eState != kStateInactive)
        return;
    m_eState = kStateActive;
    m_pDelegate->didBecomeActive(*this);
}

void Application::resignActive()
{
    if (!isRunning() || m_eState != kStateActive)
        return;
    m_eState = kStateInactive;
    m_pDelegate->willResignActive(*this);
}

void Application::enterBackground()
{
    // From active the delegate gets willResignActive and then didEnterBackground; from inactive it
    // gets only the second.
    resignActive();
    // Tested after resigning, because the delegate may have changed the state during that call.
    if (!isRunning() || m_eState != kStateInactive)
        return;
    m_eState = kStateBackground;
    m_pDelegate->didEnterBackground(*this);
}

void Application::enterForeground()
{
    if (!isRunning() || m_eState != kStateBackground)
        return;
    m_eState = kStateInactive;
    m_pDelegate->willEnterForeground(*this);
}

void Application::receiveMemoryWarning()
{
    if (isRunning())
        m_pDelegate->didReceiveMemoryWarning(*this);
}

bool Application::openURL(const std::string& url, const std::string& sourceApplication)
{
    return isRunning() && m_pDelegate->openURL(*this, url, sourceApplication);
}

unsigned Application::supportedInterfaceOrientationsForWindow(Window* pWindow)
{
    return isRunning() ? m_pDelegate->supportedInterfaceOrientationsForWindow(*this, pWindow)
                       : ApplicationDelegate::kAllOrientations;
}

void Application::registerDeviceToken(const std::string& deviceToken)
{
    if (isRunning())
        m_pDelegate->didRegisterForRemoteNotifications(*this, deviceToken);
}

void Application::receiveRemoteNotification(const UserInfo& userInfo)
{
    if (isRunning())
        m_pDelegate->didReceiveRemoteNotification(*this, userInfo);
}

void Application::receiveLocalNotification(const UserInfo& userInfo)
{
    if (isRunning())
        m_pDelegate->didReceiveLocalNotification(*this, userInfo);
}

void Application::terminate()
{
    // The delegate is not told here: willTerminate comes from end.
    RunLoop::mainRunLoop().stop();
}

// Assigning a fresh object also clears the settings, the schemes and the last URL, without any
// delegate call; references to the shared object stay valid.
void Application::reset()
{
    *this = Application();
}

bool Application::canOpenURL(const std::string& url) const
{
    const size_t colon = url.find(':');
    // For "game:play" the set is searched for "game"; a text without a colon never matches.
    return colon != std::string::npos && m_openableSchemes.count(url.substr(0, colon)) != 0;
}

bool Application::openURLOutside(const std::string& url)
{
    // A scheme: a letter, then letters, digits, "+", "-" or ".", then ":".
    const size_t colon = url.find(':');
    // The cast is needed because isalpha is undefined for negative values, which non-ASCII bytes
    // give where char is signed.
    bool valid = colon != std::string::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(url[0]));
    for (size_t i = 0; valid && i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        valid = std::isalnum(c) || c == '+' || c == '-' || c == '.';
    }
    // Covers the rest of the URL too; compared as unsigned, bytes from 0x80 up pass.
    for (size_t i = 0; valid && i < url.size(); ++i)
        valid = static_cast<unsigned char>(url[i]) > ' ' && url[i] != 0x7f;
    if (!valid)
        return false;
    m_sLastOpenedURL = url;
    return canOpenURL(url);
}

} // namespace kite
