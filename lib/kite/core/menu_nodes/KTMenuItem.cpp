/*
 * Keeps a menu item's target, selector and flags, and reports a click to the target first and to
 * the script side second. The base selected and unselected only switch a flag; subclasses add the
 * visible effect. The script tap handler id is held apart from the click path: activate looks at
 * the node's script listeners, not at this id.
 */
#include "kite/core/menu_nodes/KTMenuItem.h"

#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/director/KTScriptEngineProtocol.h"
#include "kite/core/objects/KTObjectHold.h"

namespace kite {

KTMenuItem* KTMenuItem::create()
{
    return create(nullptr, nullptr);
}

KTMenuItem* KTMenuItem::create(KTObject* rec, SEL_MenuHandler selector)
{
    KTMenuItem* pRet = new KTMenuItem();
    return ktAutoreleasedIf(pRet, pRet->initWithTarget(rec, selector));
}

KTMenuItem::~KTMenuItem()
{
    unregisterScriptTapHandler();
}

bool KTMenuItem::initWithTarget(KTObject* rec, SEL_MenuHandler selector)
{
    setAnchorPoint(KTPoint(0.5f, 0.5f));
    m_pListener = rec;
    m_pfnSelector = selector;
    m_bEnabled = true;
    m_bSelected = false;
    return true;
}

KTRect KTMenuItem::rect()
{
    // The anchor shifts the origin back from the position: at (100, 50), sized 40 by 20 and
    // anchored at (0.5, 0.5), the rectangle starts at (80, 40). Scale is not applied.
    return KTRect(m_tPosition.x - m_tContentSize.width * m_tAnchorPoint.x,
                  m_tPosition.y - m_tContentSize.height * m_tAnchorPoint.y, m_tContentSize.width,
                  m_tContentSize.height);
}

void KTMenuItem::setTarget(KTObject* rec, SEL_MenuHandler selector)
{
    m_pListener = rec;
    m_pfnSelector = selector;
}

void KTMenuItem::activate()
{
    if (!m_bEnabled)
        return;
    // The target or a listener may release the item's last other holder.
    const KTObjectHold hold(this);
    if (m_pListener != nullptr && m_pfnSelector != nullptr)
        (m_pListener->*m_pfnSelector)(this);
    if (getScriptEventListeners() != nullptr) {
        if (KTScriptEngineProtocol* pEngine = KTScriptEngineManager::sharedManager()->getScriptEngine())
            pEngine->executeMenuItemEvent(this);
    }
}

void KTMenuItem::selected()
{
    m_bSelected = true;
}

void KTMenuItem::unselected()
{
    m_bSelected = false;
}

void KTMenuItem::registerScriptTapHandler(int nHandler)
{
    unregisterScriptTapHandler();
    m_nScriptTapHandler = nHandler;
}

void KTMenuItem::unregisterScriptTapHandler()
{
    // Zero stands for no handler, so repeated calls, including the destructor's, do nothing. The
    // id is cleared even when there is no script engine to tell.
    if (m_nScriptTapHandler == 0)
        return;
    if (KTScriptEngineProtocol* pEngine = KTScriptEngineManager::sharedManager()->getScriptEngine())
        pEngine->removeScriptHandler(m_nScriptTapHandler);
    m_nScriptTapHandler = 0;
}

} // namespace kite
