/*
 * Connects a layer to the director's accelerometer and keypad dispatcher and hands the events it
 * receives to the script engine. The two enabled flags record what is wanted: the setters apply a
 * change at once on a running layer, and otherwise onEnter does so later. onExit unregisters but
 * leaves the flags alone, so a layer that enters again registers again.
 */
#include "kite/core/nodes/KTLayer.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTKeypadDispatcher.h"
#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/director/KTScriptEngineProtocol.h"
#include "kite/core/platform/ios/KTAccelerometer.h"

namespace kite {

namespace {

// May return null, so both event handlers test the result. They fetch the engine for each event
// and keep no pointer to it.
KTScriptEngineProtocol* scriptEngine()
{
    return KTScriptEngineManager::sharedManager()->getScriptEngine();
}

KTAccelerometer* accelerometer()
{
    return KTDirector::sharedDirector()->getAccelerometer();
}

KTKeypadDispatcher* keypadDispatcher()
{
    return KTDirector::sharedDirector()->getKeypadDispatcher();
}

} // namespace

KTLayer* KTLayer::create()
{
    KTLayer* pLayer = new KTLayer();
    return ktAutoreleasedIf(pLayer, pLayer->init());
}

KTLayer::KTLayer()
{
    m_bIgnoreAnchorPointForPosition = true;
    setTouchMode(kKTTouchesOneByOne);
    setAnchorPoint(KTPoint(0.5f, 0.5f));
}

bool KTLayer::init()
{
    KTDirector* pDirector = KTDirector::sharedDirector();
    if (pDirector == nullptr)
        return false;
    const KTSize winSize = pDirector->getWinSize();
    setContentSize(winSize);
    setCascadeBoundingBox(KTRect(0, 0, winSize.width, winSize.height));
    // Written directly, without the setters, so nothing is registered or unregistered here. Enable
    // the accelerometer after init, or this clears the request.
    m_bTouchEnabled = false;
    m_bAccelerometerEnabled = false;
    return true;
}

void KTLayer::onEnter()
{
    KTNode::onEnter();
    if (m_bAccelerometerEnabled)
        accelerometer()->setDelegate(this);
    if (m_bKeypadEnabled)
        keypadDispatcher()->addDelegate(this);
}

void KTLayer::onExit()
{
    // Undoes onEnter in reverse: the layer stops receiving samples and keys before the node itself
    // exits.
    if (m_bAccelerometerEnabled)
        accelerometer()->setDelegate(nullptr);
    if (m_bKeypadEnabled)
        keypadDispatcher()->removeDelegate(this);
    KTNode::onExit();
}

void KTLayer::onEnterTransitionDidFinish()
{
    // The accelerometer is handed a single delegate, and the onExit of another layer sets it to
    // null. Registering again here restores this layer if that happened after its own onEnter.
    if (m_bAccelerometerEnabled)
        accelerometer()->setDelegate(this);
    KTNode::onEnterTransitionDidFinish();
}

void KTLayer::didAccelerate(KTAcceleration* pAccelerationValue)
{
    KTScriptEngineProtocol* pEngine = scriptEngine();
    if (getScriptEventListeners() != nullptr && pEngine != nullptr)
        pEngine->executeNodeAccelerometerEvent(this, pAccelerationValue);
}

bool KTLayer::isAccelerometerEnabled()
{
    return m_bAccelerometerEnabled;
}

void KTLayer::setAccelerometerEnabled(bool value)
{
    // An unchanged value must not register the layer with the dispatcher a second time. That
    // matters for a running layer, where the call below takes effect at once.
    if (value == m_bAccelerometerEnabled)
        return;
    m_bAccelerometerEnabled = value;
    if (isRunning())
        accelerometer()->setDelegate(value ? this : nullptr);
}

void KTLayer::setAccelerometerInterval(double interval)
{
    // The interval is not stored: a value passed while the layer is disabled or not running is
    // dropped and has to be passed again later.
    if (m_bAccelerometerEnabled && isRunning())
        accelerometer()->setAccelerometerInterval(static_cast<float>(interval));
}

bool KTLayer::isKeypadEnabled()
{
    return m_bKeypadEnabled;
}

void KTLayer::setKeypadEnabled(bool value)
{
    if (value == m_bKeypadEnabled)
        return;
    m_bKeypadEnabled = value;
    if (!isRunning())
        return;
    if (value)
        keypadDispatcher()->addDelegate(this);
    else
        keypadDispatcher()->removeDelegate(this);
}

void KTLayer::keyBackClicked()
{
    executeScriptKeypadHandler(kTypeBackClicked);
}

void KTLayer::keyMenuClicked()
{
    executeScriptKeypadHandler(kTypeMenuClicked);
}

void KTLayer::executeScriptKeypadHandler(int keyCode)
{
    KTScriptEngineProtocol* pEngine = scriptEngine();
    if (getScriptEventListeners() != nullptr && pEngine != nullptr)
        pEngine->executeNodeKeypadEvent(this, keyCode);
}

} // namespace kite
