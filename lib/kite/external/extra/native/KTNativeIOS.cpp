/*
 * Keeps the state behind the native dialogs: at most one activity indicator and one alert, with
 * the script handler that listens to it. An alert is created, given its buttons and then shown; a
 * tap or a cancel ends it, and only then can another be created. The handler id belongs to this
 * object from the moment of showing, and is removed from the script engine when the alert is
 * cancelled, its listener is replaced or a tap has been delivered.
 */
#include "kite/external/extra/native/KTNativeIOS.h"

#include "kite/core/director/KTScriptCallKind.h"
#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/director/KTScriptEngineProtocol.h"
#include "kite/host/ActivityIndicatorView.h"
#include "kite/host/Application.h"
#include "kite/host/Window.h"

namespace kite::extra {

namespace {
KTNativeIOS* s_pSharedInstance = nullptr;

KTScriptEngineProtocol* scriptEngine()
{
    return KTScriptEngineManager::sharedManager()->getScriptEngine();
}
} // namespace

KTNativeIOS* KTNativeIOS::sharedInstance()
{
    if (s_pSharedInstance == nullptr)
        s_pSharedInstance = new KTNativeIOS();
    return s_pSharedInstance;
}

void KTNativeIOS::purgeSharedInstance()
{
    delete s_pSharedInstance;
    // Cleared so that the next sharedInstance call makes a new object and late taps find none.
    s_pSharedInstance = nullptr;
}

KTNativeIOS::~KTNativeIOS()
{
    hideActivityIndicator();
    if (m_alertView)
        cancelAlertView();
    removeAlertViewLuaListener();
}

void KTNativeIOS::showActivityIndicator(int style)
{
    if (m_pActivityIndicatorView != nullptr)
        return;
    m_pActivityIndicatorView = std::make_unique<ActivityIndicatorView>(style);
    if (Window* pWindow = Application::sharedApplication().getKeyWindow()) {
        pWindow->addSubview(m_pActivityIndicatorView.get());
        const Rect& frame = pWindow->getFrame();
        m_pActivityIndicatorView->setCenter(frame.x + frame.width / 2, frame.y + frame.height / 2);
    }
    m_pActivityIndicatorView->startAnimating();
}

void KTNativeIOS::hideActivityIndicator()
{
    if (m_pActivityIndicatorView == nullptr)
        return;
    // The window was given a plain pointer to the view, so the view has to leave it before being
    // destroyed.
    m_pActivityIndicatorView->removeFromSuperview();
    m_pActivityIndicatorView.reset();
}

void KTNativeIOS::createAlertView(const std::string& title, const std::string& message,
                                  const std::string& cancelButtonTitle)
{
    if (m_alertView)
        return;
    AlertView::Alert alert;
    alert.title = title;
    alert.message = message;
    alert.cancelButtonTitle = cancelButtonTitle;
    // Looks up the shared instance at tap time instead of capturing this, so a tap arriving after
    // a purge does nothing.
    alert.onClick = [](int buttonIndex) {
        if (s_pSharedInstance != nullptr)
            s_pSharedInstance->alertViewClickedButtonAtIndex(buttonIndex);
    };
    m_alertView = std::move(alert);
}

int KTNativeIOS::addAlertButton(const std::string& buttonTitle)
{
    if (!m_alertView)
        return 0;
    // Read before the title is appended, as the append would move the next index past this button.
    const int index = m_alertView->nextButtonIndex();
    m_alertView->otherButtonTitles.push_back(buttonTitle);
    return index;
}

void KTNativeIOS::showAlertViewWithLuaListener(int listener)
{
    if (!m_alertView)
        return;
    removeAlertViewLuaListener();
    m_nAlertViewLuaListener = listener;
    m_bShown = true;
    AlertView::show(*m_alertView);
}

void KTNativeIOS::cancelAlertView()
{
    if (!m_alertView)
        return;
    // An alert that was created but not yet shown has nothing on screen to dismiss.
    if (m_bShown)
        AlertView::dismiss();
    removeAlertView();
}

void KTNativeIOS::removeAlertView()
{
    m_alertView.reset();
    m_bShown = false;
    removeAlertViewLuaListener();
}

void KTNativeIOS::removeAlertViewLuaListener()
{
    // 0 stands for no listener, which makes repeated calls harmless.
    if (m_nAlertViewLuaListener == 0)
        return;
    if (KTScriptEngineProtocol* engine = scriptEngine())
        engine->removeScriptHandler(m_nAlertViewLuaListener);
    m_nAlertViewLuaListener = 0;
}

void KTNativeIOS::alertViewClickedButtonAtIndex(int buttonIndex)
{
    // The alert is gone before the listener runs, so that the listener may
    // build the next one; its handler goes after the call.
    const int listener = m_nAlertViewLuaListener;
    // With the field at 0, a listener that shows or cancels an alert cannot remove its own handler
    // while it is still running.
    m_nAlertViewLuaListener = 0;
    m_alertView.reset();
    m_bShown = false;
    KTScriptEngineProtocol* engine = scriptEngine();
    if (listener == 0 || engine == nullptr)
        return;
    const KTScriptTableEntry entries[] = {
        KTScriptTableEntry::textEntry("action", "clicked"),
        KTScriptTableEntry::numberEntry("buttonIndex", buttonIndex + 1),
    };
    const KTScriptCallKind kind("an alert view listener");
    engine->executeTableEvent(listener, entries, 2);
    // Uses the local copy, because the field may by now hold the listener of an alert opened
    // during the call.
    engine->removeScriptHandler(listener);
}

} // namespace kite::extra
