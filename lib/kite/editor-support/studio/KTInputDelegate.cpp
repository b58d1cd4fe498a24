/*
 * Turns touch, accelerometer and keypad input on and off for one object. Each switch keeps a flag
 * and calls its dispatcher only when that flag changes, so repeated calls register nothing twice.
 * Mode and priority are stored first and reach the dispatcher when touch is next switched on.
 */
#include "kite/editor-support/studio/KTInputDelegate.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTKeypadDispatcher.h"
#include "kite/core/director/KTTouchDispatcher.h"
#include "kite/core/platform/ios/AccelerometerDispatcher.h"
#include "kite/core/platform/ios/KTAccelerometer.h"

namespace kite::extension {

KTInputDelegate::~KTInputDelegate()
{
    // Another object may have become the delegate since, and its registration must survive this
    // one's end.
    if (m_bAccelerometerEnabled &&
        kite::AccelerometerDispatcher::sharedAccelerometerDispather()->getDelegate() == this)
        kite::KTDirector::sharedDirector()->getAccelerometer()->setDelegate(nullptr);
}

bool KTInputDelegate::ktTouchBegan(kite::KTTouch*, kite::KTEvent*)
{
    return true;
}

void KTInputDelegate::setTouchEnabled(bool value)
{
    if (m_bTouchEnabled == value)
        return;
    m_bTouchEnabled = value;
    kite::KTTouchDispatcher* dispatcher = kite::KTDirector::sharedDirector()->getTouchDispatcher();
    if (!value)
        dispatcher->removeDelegate(this);
    else if (m_nTouchMode == 0)
        dispatcher->addStandardDelegate(this, 0);
    else
        dispatcher->addTargetedDelegate(this, m_nTouchPriority, true);
}

void KTInputDelegate::setAccelerometerEnabled(bool value)
{
    if (m_bAccelerometerEnabled == value)
        return;
    m_bAccelerometerEnabled = value;
    kite::KTDirector::sharedDirector()->getAccelerometer()->setDelegate(value ? this : nullptr);
}

void KTInputDelegate::setKeypadEnabled(bool value)
{
    if (m_bKeypadEnabled == value)
        return;
    m_bKeypadEnabled = value;
    kite::KTKeypadDispatcher* dispatcher = kite::KTDirector::sharedDirector()->getKeypadDispatcher();
    if (value)
        dispatcher->addDelegate(this);
    else
        dispatcher->removeDelegate(this);
}

void KTInputDelegate::setTouchMode(int mode)
{
    if (m_nTouchMode == mode)
        return;
    // Must be stored before registering again, because setTouchEnabled reads it.
    m_nTouchMode = mode;
    reregisterTouch();
}

void KTInputDelegate::setTouchPriority(int priority)
{
    if (m_nTouchPriority == priority)
        return;
    m_nTouchPriority = priority;
    reregisterTouch();
}

void KTInputDelegate::reregisterTouch()
{
    if (!m_bTouchEnabled)
        return;
    // Setting true alone would return early, as the flag is already true. Overrides of
    // setTouchEnabled see both calls.
    setTouchEnabled(false);
    setTouchEnabled(true);
}

} // namespace kite::extension
